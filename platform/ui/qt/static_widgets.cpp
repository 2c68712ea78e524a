#include "platform/ui/qt/static_widgets.h"

#include "platform/ui/static_ctrl.h"

StaticTextWidget::StaticTextWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle)
    : QLabel(parent), NativeWindow(dialog, id, style, exStyle) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  const Qt::Alignment horizontal = (style & SS_TYPEMASK) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
  setAlignment(horizontal | Qt::AlignTop);
  // Statics paint no background of their own, opaque or not: what shows through is
  // the dialog's face, or the group box's, so labels inside a frame do not stand
  // out as boxes of a different shade.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

std::unique_ptr<CWnd> StaticTextWidget::CreateTemporary() { return std::make_unique<CStatic>(); }

void StaticTextWidget::ShowText() { setText(StaticCaptionForQt(Text())); }

EtchedLineWidget::EtchedLineWidget(NativeWindow* dialog, QWidget* parent, int id, DWORD style, DWORD exStyle)
    : QFrame(parent), NativeWindow(dialog, id, style, exStyle) {
  setFrameShape(QFrame::VLine);
  setFrameShadow(QFrame::Sunken);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

std::unique_ptr<CWnd> EtchedLineWidget::CreateTemporary() { return std::make_unique<CStatic>(); }

QString StaticCaptionForQt(const std::string& caption) {
  const QString text = LineBreaksForQt(caption);
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        shown += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}
