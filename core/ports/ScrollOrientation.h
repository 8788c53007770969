#pragma once

namespace pellora {

// Which way a wheel (or a touchpad's two-finger swipe) turned.
enum class ScrollOrientation { vertical, horizontal };

}  // namespace pellora
