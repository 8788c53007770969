#pragma once

namespace pellora {

// Whether a compositing manager runs on the X display Qt is connected to: some client owns the
// "_NET_WM_CM_S0" selection. Other platforms (Wayland, the offscreen platform) always composite.
bool x11CompositorRunning();

}  // namespace pellora
