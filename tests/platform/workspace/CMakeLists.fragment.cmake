# Starts programs from bundles or reads which ones run (see tests/CMakeLists.txt).
set(PELLORA_SUITE_TEST_PROPERTIES RESOURCE_LOCK running-bundles)
