#include "platform/ui/qt/dialog_widget.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/qt/accessibility.h"
#include "platform/ui/qt/button_widgets.h"
#include "platform/ui/qt/icon_resource.h"
#include "platform/ui/qt/native_menu.h"
#include "platform/ui/qt/paint_device.h"
#include "platform/ui/qt/piano_strip_widget.h"
#include "platform/ui/qt/screen_fit.h"
#include "platform/ui/qt/static_widgets.h"
#include "platform/ui/qt/trackbar_widget.h"
#include "platform/ui/wnd.h"

DialogWidget::DialogWidget(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), NativeWindow(nullptr, 0, dialogTemplate.style, dialogTemplate.exStyle) {
  InstallAccessibility();
  setFont(ChooseDialogFont(dialogTemplate.fontName, dialogTemplate.pointSize));
  m_units = BaseUnitsOf(font());
  // Fixed size, a close button, no minimise or maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  const QRect frame =
      DialogUnitsToPixels(m_units, dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
  // The template's size is the area's; a menu bar adds its own height above it.
  // The area lies in a view that scrolls it when the screen is too small for it
  // (see FitToScreen); the menu bar stays outside the view.
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(false);
  // Only the items take the focus, as they did before the view.
  m_scroll->setFocusPolicy(Qt::NoFocus);
  m_area = new QWidget;
  m_area->setFixedSize(frame.size());
  m_scroll->setWidget(m_area);
  // The area paints the dialog's own background, as it did without the view.
  m_scroll->viewport()->setBackgroundRole(QPalette::Window);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if (dialogTemplate.menu != 0) AddMenu(dialogTemplate.menu);
  layout->addWidget(m_scroll);
  move(frame.topLeft());
  DefaultProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(dialogTemplate.caption));

  QApplication::instance()->installEventFilter(this);

  int group = 0;
  for (int i = 0; i < dialogTemplate.itemCount; ++i) {
    const DialogItemTemplate& item = dialogTemplate.items[i];
    if ((item.style & WS_GROUP) != 0) ++group;
    AddItem(item, group);
  }
  FitToScreen();
  // A control that takes the focus (Tab, a shortcut) is scrolled into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && m_area->isAncestorOf(now)) m_scroll->ensureWidgetVisible(now, 0, 0);
  });
}

DialogWidget::~DialogWidget() {
  QApplication::instance()->removeEventFilter(this);
  m_menuKeys.reset();
  m_menu.reset();
  // Items first, while this dialog is still whole.
  for (NativeWindow* item : m_items) delete item->Widget();
  m_items.clear();
  m_radioGroups.Clear();
}

// F10, and Alt pressed and released with nothing between, open the menu. The
// application's filter sees a key before any widget of this dialog can take it.
class MenuKeys : public QObject {
 public:
  explicit MenuKeys(DialogWidget& dialog) : m_dialog(dialog) {
    QApplication::instance()->installEventFilter(this);
  }
  ~MenuKeys() override { QApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) m_altAlone = false;
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &m_dialog) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (type == QEvent::KeyPress) {
      if (key->key() == Qt::Key_Alt && (modifiers & ~Qt::AltModifier) == Qt::NoModifier) {
        m_altAlone = true;
        return false;
      }
      m_altAlone = false;
      if (key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
        m_dialog.OpenFirstMenu();
        return true;
      }
      return false;
    }
    if (key->key() == Qt::Key_Alt && m_altAlone && !key->isAutoRepeat()) {
      m_altAlone = false;
      m_dialog.OpenFirstMenu();
      return true;
    }
    return false;
  }

 private:
  DialogWidget& m_dialog;
  bool m_altAlone = false;
};

void DialogWidget::AddMenu(UINT resourceId) {
  const MenuTemplate* menuTemplate = FindMenuResource(resourceId);
  if (menuTemplate == nullptr) return;
  m_menuBar = new QMenuBar(this);
  // Inside the window on every desktop: a global menu bar would take it away.
  m_menuBar->setNativeMenuBar(false);
  m_menu = std::make_unique<NativeMenu>(m_menuBar,
                                        [this](UINT id) { Send(WM_COMMAND, MakeCommandParam(id, 0), 0); });
  for (int i = 0; i < menuTemplate->itemCount; ++i) m_menu->Append(menuTemplate->items[i]);
  // A fixed height in dialog units, as the window's frame has: the whole window then
  // keeps the template's proportions, so a point of the template is found from the
  // window's size alone (as the tests that click the real program do).
  m_menuBar->setFixedHeight(DialogUnitsToPixels(m_units, 0, 0, 0, kMenuBarHeight).height());
  static_cast<QVBoxLayout*>(layout())->setMenuBar(m_menuBar);
  m_menuKeys = std::make_unique<MenuKeys>(*this);
}

void DialogWidget::OpenFirstMenu() {
  if (m_menuBar == nullptr) return;
  QAction* first = FirstChoosableAction(*m_menuBar);
  if (first == nullptr) return;
  m_menuBar->setActiveAction(first);
  if (QMenu* menu = first->menu()) menu->setActiveAction(FirstChoosableAction(*menu));
}

// On a screen large enough the view is exactly the area and nothing changes;
// otherwise the window takes the screen's available area (less its frame, once a
// window manager has given it one) and the area scrolls inside it.
void DialogWidget::FitToScreen() {
  const QScreen* shown = screen();
  // The offscreen platform (tests, the README's picture) has no real screen: its
  // stand-in of 800x800 would only cut the panel off.
  if (shown == nullptr || QGuiApplication::platformName() == QLatin1String("offscreen")) {
    m_scroll->setFixedSize(m_area->size());
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return;
  }
  const QRect available = shown->availableGeometry();
  const QSize frameExtra = frameGeometry().size() - geometry().size();
  const int menuHeight = m_menuBar != nullptr ? m_menuBar->sizeHint().height() : 0;
  const QSize room = available.size() - frameExtra - QSize(0, menuHeight);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
  const QSize view = FittedViewSize(m_area->size(), room, bar);
  m_scroll->setFixedSize(view);
  const bool fits = view == m_area->size();
  m_scroll->setHorizontalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  m_scroll->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  if (fits) return;
  // Wholly on the screen: moved back into the available area where it reaches past it.
  QPoint at = pos();
  const QSize whole = QSize(view.width(), view.height() + menuHeight) + frameExtra;
  at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - whole.width())));
  at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - whole.height())));
  move(at);
}

void DialogWidget::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitToScreen();
}

void DialogWidget::AddItem(const DialogItemTemplate& item, int group) {
  NativeWindow* window = nullptr;
  bool tabStopKind = true;  // can take the focus at all
  switch (item.windowClass) {
    case DialogItemClass::Trackbar:
      window = new TrackbarWidget(this, m_area, item.id, item.style, item.exStyle);
      break;
    case DialogItemClass::Button:
      switch (item.style & BS_TYPEMASK) {
        case BS_AUTORADIOBUTTON: {
          auto* radio =
              new RadioButtonWidget(this, m_area, item.id, item.style, item.exStyle, m_radioGroups, group);
          m_radioGroups.Add(radio, group, (item.style & WS_TABSTOP) != 0);
          window = radio;
          break;
        }
        case BS_AUTOCHECKBOX:
          window = new CheckBoxWidget(this, m_area, item.id, item.style, item.exStyle);
          break;
        case BS_GROUPBOX:
          window = new GroupBoxWidget(this, m_area, item.id, item.style, item.exStyle);
          tabStopKind = false;
          break;
        default:
          window = new PushButtonWidget(this, m_area, item.id, item.style, item.exStyle);
          break;
      }
      break;
    case DialogItemClass::PianoStrip:
      window = new PianoStripWidget(this, m_area, item.id, item.style, item.exStyle);
      tabStopKind = false;
      break;
    case DialogItemClass::Static:
      if ((item.style & SS_TYPEMASK) == SS_ETCHEDVERT) {
        window = new EtchedLineWidget(this, m_area, item.id, item.style, item.exStyle);
      } else {
        window = new StaticTextWidget(this, m_area, item.id, item.style, item.exStyle);
      }
      tabStopKind = false;
      break;
  }
  QWidget* widget = window->Widget();
  widget->setGeometry(DialogUnitsToPixels(m_units, item.x, item.y, item.cx, item.cy));
  if (tabStopKind) widget->setFocusPolicy((item.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
  widget->setEnabled((item.style & WS_DISABLED) == 0);
  widget->setVisible((item.style & WS_VISIBLE) != 0);
  // The first item lies on top, as the template's order says.
  widget->lower();
  window->DefaultProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(item.caption));
  m_items.push_back(window);
}

NativeWindow* DialogWidget::FindItem(int id) {
  for (NativeWindow* item : m_items) {
    if (item->Id() == id) return item;
  }
  return nullptr;
}

LRESULT DialogWidget::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      SendCommand(IDCANCEL);
      return 0;
    case WM_SETICON: {
      HICON& slot = m_icons[wParam == ICON_BIG ? 1 : 0];
      HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      QIcon icon;
      for (HICON each : m_icons) {
        if (each != nullptr) AddIconImages(each, &icon);
      }
      setWindowIcon(icon);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_ICONERASEBKGND: {
      auto* dc = reinterpret_cast<HDC>(wParam);
      if (dc == nullptr) return 0;
      const RECT client = ClientRect();
      dc->painter.fillRect(QRect(0, 0, client.right, client.bottom), palette().window());
      return 1;
    }
    case WM_QUERYDRAGICON:
      return 0;
    default:
      return NativeWindow::DefaultProc(message, wParam, lParam);
  }
}

void DialogWidget::ShowText() { setWindowTitle(QString::fromUtf8(Text().c_str())); }

void DialogWidget::SendCommand(int id) {
  Send(WM_COMMAND, MakeCommandParam(static_cast<UINT>(id), BN_CLICKED), 0);
}

void DialogWidget::End(int result) {
  m_result = result;
  if (m_ended) return;
  m_ended = true;
  if (isVisible()) QDialog::done(result);
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // A push button with the focus is clicked; elsewhere Enter means OK.
    if (auto* button = dynamic_cast<PushButtonWidget*>(QApplication::focusWidget());
        button != nullptr && button->window() == this) {
      button->click();
    } else {
      SendCommand(IDOK);
    }
    event->accept();
    return;
  }
  if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape) {
    SendCommand(IDCANCEL);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  if (m_ended) {
    event->accept();
    return;
  }
  // The dialog decides: WM_CLOSE's default handling is the Cancel command.
  event->ignore();
  Send(WM_CLOSE, 0, 0);
}

void DialogWidget::reject() { SendCommand(IDCANCEL); }

void DialogWidget::paintEvent(QPaintEvent* event) {
  if (DispatchPaint()) QDialog::paintEvent(event);
}

// A key goes first to the focus widget (the dialog itself when none of its items has
// the focus) and then up to its parents: only that first delivery is offered.
bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  QWidget* focus = QApplication::focusWidget();
  if (widget != (focus != nullptr && focus->window() == this ? focus : this)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
  MSG message{this, event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP,
              static_cast<WPARAM>(key->nativeScanCode()), key->isAutoRepeat() ? kKeyRepeatFlag : 0};
  CWnd* standing = Standing();
  return standing != nullptr && standing->PreTranslateMessage(&message) != FALSE;
}

void DialogWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange)
    Send(WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
  QDialog::changeEvent(event);
}

// Items pass the event on to the dialog; the item is the one under the pointer, or
// the focus widget for the keyboard's menu key.
void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
  QWidget* target =
      event->reason() == QContextMenuEvent::Keyboard ? QApplication::focusWidget() : childAt(event->pos());
  NativeWindow* window = this;
  for (NativeWindow* item : m_items) {
    if (target != nullptr && (item->Widget() == target || item->Widget()->isAncestorOf(target)))
      window = item;
  }
  Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
       MakePointParam(event->globalPos().x(), event->globalPos().y()));
  event->accept();
}
