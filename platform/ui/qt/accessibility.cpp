#include "platform/ui/qt/accessibility.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMenuBar>
#include <cmath>
#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/qt/button_widgets.h"
#include "platform/ui/qt/dialog_widget.h"
#include "platform/ui/qt/piano_strip_widget.h"
#include "platform/ui/qt/static_widgets.h"
#include "platform/ui/qt/trackbar_widget.h"
#include "platform/ui/slider_ctrl.h"

namespace {

// A dialog holds its menu bar, when it has one, and its template area; the area
// holds the items in template order.
class DialogAccessible : public QAccessibleWidget {
 public:
  explicit DialogAccessible(DialogWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

  int childCount() const override { return static_cast<int>(Parts().size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> parts = Parts();
    if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(parts[static_cast<size_t>(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    const std::vector<QWidget*> parts = Parts();
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] == child->object()) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  std::vector<QWidget*> Parts() const {
    auto* dialog = static_cast<DialogWidget*>(widget());
    std::vector<QWidget*> parts;
    if (dialog->MenuBar() != nullptr) parts.push_back(dialog->MenuBar());
    parts.push_back(dialog->TemplateArea());
    return parts;
  }
};

class TemplateAreaAccessible : public QAccessibleWidget {
 public:
  TemplateAreaAccessible(QWidget* area, DialogWidget* dialog)
      : QAccessibleWidget(area, QAccessible::Client), m_dialog(dialog) {}

  // The dialog, past the scrolling view that only moves the area about.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_dialog); }

  int childCount() const override { return static_cast<int>(Items().size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> items = Items();
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(items[static_cast<size_t>(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    const std::vector<QWidget*> items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == child->object()) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  // A piano strip's keys are no controls: a screen reader passes over the strip.
  std::vector<QWidget*> Items() const {
    std::vector<QWidget*> items;
    for (NativeWindow* item : m_dialog->Items()) {
      if (dynamic_cast<PianoStripWidget*>(item) == nullptr) items.push_back(item->Widget());
    }
    return items;
  }
  DialogWidget* m_dialog;
};

class TrackbarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TrackbarAccessible(TrackbarWidget* trackbar) : QAccessibleWidget(trackbar, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Trackbar().ValueText();
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return Trackbar().ValueAt(Trackbar().value()); }

  // The nearest position, the lower one on a tie, moved to as a user would.
  void setCurrentValue(const QVariant& value) override {
    const double wanted = value.toDouble();
    TrackbarWidget& trackbar = Trackbar();
    int best = trackbar.minimum();
    for (int position = trackbar.minimum(); position <= trackbar.maximum(); ++position) {
      if (std::fabs(trackbar.ValueAt(position) - wanted) < std::fabs(trackbar.ValueAt(best) - wanted)) {
        best = position;
      }
    }
    if (best != trackbar.value()) trackbar.MoveAsUser(best);
  }

  // A vertical trackbar's top may stand for its largest value: the ends in either order.
  QVariant minimumValue() const override { return std::fmin(AtMinimum(), AtMaximum()); }
  QVariant maximumValue() const override { return std::fmax(AtMinimum(), AtMaximum()); }
  QVariant minimumStepSize() const override {
    const TrackbarWidget& trackbar = Trackbar();
    if (trackbar.maximum() == trackbar.minimum()) return 0.0;
    return std::fabs(AtMaximum() - trackbar.ValueAt(trackbar.maximum() - 1));
  }

 private:
  TrackbarWidget& Trackbar() const { return *static_cast<TrackbarWidget*>(widget()); }
  double AtMinimum() const { return Trackbar().ValueAt(Trackbar().minimum()); }
  double AtMaximum() const { return Trackbar().ValueAt(Trackbar().maximum()); }
};

// Qt would call a radio button that is not auto-exclusive a check box: ours are
// radio buttons (their groups are the dialog's), or indicators.
class RadioAccessible : public QAccessibleWidget {
 public:
  explicit RadioAccessible(RadioButtonWidget* radio) : QAccessibleWidget(radio, QAccessible::RadioButton) {}

  QAccessible::Role role() const override {
    return Radio().IsIndicator() ? QAccessible::Indicator : QAccessible::RadioButton;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Radio().isChecked();
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    const QString name = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && name.isEmpty()) return StaticCaptionForQt(Radio().Text());
    if (kind == QAccessible::Accelerator) return QKeySequence::mnemonic(Radio().text()).toString();
    return name;
  }

  // A choice is made by clicking it; an indicator offers nothing to do.
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (!Radio().IsIndicator()) names.prepend(toggleAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action == toggleAction() || action == pressAction()) {
      if (!Radio().IsIndicator() && Radio().isEnabled()) Radio().click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  RadioButtonWidget& Radio() const { return *static_cast<RadioButtonWidget*>(widget()); }
};

QAccessibleInterface* InterfaceFor(const QString&, QObject* object) {
  if (auto* dialog = dynamic_cast<DialogWidget*>(object)) return new DialogAccessible(dialog);
  if (auto* widget = qobject_cast<QWidget*>(object)) {
    // The area lies in the dialog's scrolling view, not right in the dialog.
    auto* dialog = dynamic_cast<DialogWidget*>(widget->window());
    if (dialog != nullptr && dialog->TemplateArea() == widget)
      return new TemplateAreaAccessible(widget, dialog);
  }
  if (auto* trackbar = dynamic_cast<TrackbarWidget*>(object)) return new TrackbarAccessible(trackbar);
  if (auto* radio = dynamic_cast<RadioButtonWidget*>(object)) return new RadioAccessible(radio);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(InterfaceFor);
    return true;
  }();
  (void)installed;
}

void CWnd::SetAccessibleName(const char* name) {
  if (m_hWnd != nullptr) m_hWnd->Widget()->setAccessibleName(QString::fromUtf8(name != nullptr ? name : ""));
}

void CButton::ReportAsIndicator() {
  auto* radio = dynamic_cast<RadioButtonWidget*>(m_hWnd);
  if (radio == nullptr) return;
  radio->SetIndicator();
}

void CSliderCtrl::SetAccessibleValue(std::function<double(int position)> valueAt) {
  if (auto* trackbar = dynamic_cast<TrackbarWidget*>(m_hWnd)) trackbar->SetValueMeaning(std::move(valueAt));
}

void CSliderCtrl::SetAccessibleValueText(const char* text) {
  if (auto* trackbar = dynamic_cast<TrackbarWidget*>(m_hWnd))
    trackbar->SetValueText(QString::fromUtf8(text != nullptr ? text : ""));
}
