#include "app/views/kit/OverlayScrollBars.h"

#include <QAbstractScrollArea>
#include <QProxyStyle>
#include <QScrollBar>

namespace pellora {
namespace {

// The application's style, with its scroll bars transient: the scroll area then lays them over
// the viewport, and the style draws them thin and fades them out.
class TransientScrollBarStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_ScrollBar_Transient) {
      return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

}  // namespace

void OverlayScrollBars::apply(QAbstractScrollArea& area) {
  // One style for the whole run: widgets keep a plain pointer to the style they are given.
  static auto* const style = new TransientScrollBarStyle;
  area.setStyle(style);
  area.verticalScrollBar()->setStyle(style);
  area.horizontalScrollBar()->setStyle(style);
}

}  // namespace pellora
