/*
 * Asks the X server, over Qt's xcb connection, whether any client owns the compositing manager
 * selection for screen 0. It interns the selection's atom first, then reads that selection's
 * owner, freeing each reply.
 */
#include "app/X11Compositor.h"

#include <QGuiApplication>

// X11 headers after Qt's: they define macros that clash with Qt names.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace pellora {

bool x11CompositorRunning() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) {
    // With no X11 connection (another platform, or no application object yet) the answer is
    // "composited".
    return true;
  }
  static constexpr char kSelection[] = "_NET_WM_CM_S0";
  auto* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(kSelection), kSelection), nullptr);
  if (!atom) {
    return false;
  }
  auto* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
  std::free(atom);
  const bool owned = owner && owner->owner != XCB_NONE;
  std::free(owner);
  return owned;
}

}  // namespace pellora
