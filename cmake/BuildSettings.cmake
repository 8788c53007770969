# Build-time settings of the product. They end up in the generated BuildConfig.h.
set(PELLORA_UPDATE_FEED_HOST "updates.pellora.app" CACHE STRING
    "Host of the update feed; the default feed URL is https://<host>/api/update")
set(PELLORA_RETIRED_UPDATE_HOST "updates.vantrel.app" CACHE STRING
    "Host of the earlier product's update endpoint; stored feed URLs naming it are replaced")
set(PELLORA_UPDATE_PUBLIC_KEY "" CACHE STRING
    "Ed25519 public key of the update publisher (32 raw bytes in base64); releases must carry its signature. Empty: no release installs")
if(NOT PELLORA_UPDATE_PUBLIC_KEY MATCHES "^([A-Za-z0-9+/]{43}=)?$")
  message(FATAL_ERROR "PELLORA_UPDATE_PUBLIC_KEY must be 32 bytes in base64 (44 characters ending in '=')")
endif()
set(PELLORA_VISIBILITY_LIBRARY_PATH
    "/System/Library/PrivateFrameworks/MenuBarClientCore.framework/MenuBarClientCore" CACHE STRING
    "Path of the menu bar visibility service library loaded at run time")

set(PELLORA_DEFAULT_UPDATE_FEED_URL "https://${PELLORA_UPDATE_FEED_HOST}/api/update")

set(PELLORA_SANITIZE "" CACHE STRING
    "Sanitizers to build with: asan-ubsan, tsan, fuzzer (clang: libFuzzer with ASan and UBSan) or empty")
if(PELLORA_SANITIZE STREQUAL "asan-ubsan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(PELLORA_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(PELLORA_SANITIZE STREQUAL "fuzzer")
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT PELLORA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown PELLORA_SANITIZE value: ${PELLORA_SANITIZE}")
endif()

# Rebuilds of several checkouts share compiled objects when ccache is present.
find_program(PELLORA_CCACHE ccache)
if(PELLORA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${PELLORA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PELLORA_CCACHE})
endif()
