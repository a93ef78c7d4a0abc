# Every library here is a Debian package installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
find_package(box2d REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PNG REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
# The backend: HTTP on both sides, SQLite by default, PostgreSQL for servers that share one database.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
# Desktop notifications (the reminders shown while the game is minimised or closed), and GDBus for the tests'
# stand-in notification service.
pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

add_library(velmora_deps INTERFACE)
target_link_libraries(velmora_deps INTERFACE
  SDL2::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_MIXER PkgConfig::ICU
  box2d::box2d OpenSSL::Crypto PNG::PNG Boost::headers PkgConfig::HTTPLIB PkgConfig::LIBNOTIFY PkgConfig::GIO Threads::Threads)
if(TARGET RapidJSON)
  target_link_libraries(velmora_deps INTERFACE RapidJSON)
else()
  target_include_directories(velmora_deps INTERFACE ${RapidJSON_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIRS})
endif()
