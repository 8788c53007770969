# The board on a private X server, driven by real pointer and key input (XTest): drags run
# through Qt's own drag loop (the offscreen platform ends every drag at once), keys and hover
# reach widgets as they do for a person.
find_package(X11 REQUIRED)
target_link_libraries(${PELLORA_SUITE} PRIVATE pellora_app_views_board pellora_settings_view_fixture
  Qt6::Test X11::X11 X11::Xtst)
