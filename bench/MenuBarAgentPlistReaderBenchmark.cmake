# The benchmark builds its preferences file with libplist.
target_link_libraries(pellora_${name} PRIVATE PkgConfig::PLIST)
