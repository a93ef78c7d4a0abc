# The game's layers, each a static library of its own. A layer sees only its own headers and those of the layers it
# is built on: every layer has a private include root under the build folder (layers/<layer>) holding links to its
# files at their paths below src/, and its sources are compiled through those links, so an include that points to a
# higher layer (or to a file of another layer beside it in the same folder) is simply not found.
#
# Lowest first; each line names the layer, then the layers it is built on.
set(VELMORA_LAYERS
  "platform"
  "library platform"
  "rules library platform"
  "persistence rules library platform"
  "field rules library platform"
  "flow field persistence rules library platform"
  "services rules library platform"
  "ui flow field persistence services rules library platform"
  "game ui flow field persistence services rules library platform")

# Which layer a file below src/ belongs to: the first pattern its path matches. A type's header and source go
# together. New files land in the rules layer unless a line here says otherwise.
set(VELMORA_LAYER_OF
  "^Platform/"                                                           platform
  "^Library/"                                                            library
  "^(AppController|GameBoot)[.]"                                         game
  "^(OnlineConnection|OnlineSetting)[.]"                                 game
  "^UI/Driving/"                                                         game
  "^UI/"                                                                 ui
  "^Texts[.]"                                                            ui
  "^Service/Ads/(AdsServiceV2Impl|StandInAdNetwork)[.]"                  services
  "^Service/InAppPurchases/(IapControllerImpl|StandInStore)[.]"          services
  "^Service/Sales/BoostItemSalesControllerImpl[.]"                       services
  "^Service/Achievements/DefaultAchievementsController[.]"               services
  "^Service/Achievements/AchievementsControllerImpl[.]"                  services
  "^Service/AnalyticsImpl[.]"                                            services
  "^Service/(AuthControllerImpl|CloudFunctionsImpl|RemoteConfigControllerImpl)[.]"                            services
  "^Service/Cloud/CloudControllerV2Impl[.]"                              services
  "^Service/Admin/AdminMessagesControllerImpl[.]"                        services
  "^Service/DailyPerks/DailyPerksControllerImpl[.]"                      services
  "^Game/SocialControllerImpl[.]"                                        services
  "^Game/GameController[.]"                                              flow
  "^Game/Events/EventsControllerImpl[.]"                                 flow
  "^Game/Tutorial/FTUEController[.]"                                     flow
  "^Game/Events/EventStatusControllerImpl[.]"                            flow
  "^Game/Audio/AudioControllerImpl[.]"                                   flow
  "^Game/(AutoMergeController|Ball|BaseSpecialSpark|BatterySaverController|CameraController|ComponentPool)[.]" field
  "^Game/(DrillSpark|FieldController|FieldLight|FieldRenderer|FieldVisualEffectController)[.]"                 field
  "^Game/(Obstacle|ObstacleExplosion|SpawnerSpark|SpawnerSparkProjectile|SpecialSparkController|TrailView)[.]" field
  "^Game/GiftParticles[.]"                                               field
  "^Game/(FieldPreviewController|FieldPreviewCamera)[.]"                 field
  "^Game/FieldEditing/"                                                  field
  "^Game/Persistence/(SavegameController|SavegameCryptography|SaveCipherSetting|SaveCipherKey)[.]"             persistence
  "^Game/Persistence/(RotatingFilePath|StateLoader|SaveIntervalController)[.]"                                 persistence
  ".*"                                                                   rules)

function(velmora_layer_of path out)
  set(rules ${VELMORA_LAYER_OF})
  list(LENGTH rules count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET rules ${i} pattern)
    list(GET rules ${j} layer)
    if(path MATCHES "${pattern}")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Makes velmora_<layer> for every layer from the files below root (main.cpp belongs to the program, not a layer).
function(velmora_add_layers root)
  set(farm ${CMAKE_BINARY_DIR}/layers)
  file(REMOVE_RECURSE ${farm})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.h ${root}/*.cpp)
  list(REMOVE_ITEM files main.cpp)
  foreach(entry ${VELMORA_LAYERS})
    separate_arguments(entry)
    list(GET entry 0 layer)
    set(sources_${layer})
  endforeach()
  foreach(file ${files})
    velmora_layer_of(${file} layer)
    get_filename_component(folder ${farm}/${layer}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${root}/${file} ${farm}/${layer}/${file} SYMBOLIC)
    if(file MATCHES "[.]cpp$")
      list(APPEND sources_${layer} ${farm}/${layer}/${file})
    endif()
  endforeach()
  foreach(entry ${VELMORA_LAYERS})
    separate_arguments(entry)
    list(POP_FRONT entry layer)
    add_library(velmora_${layer} STATIC ${sources_${layer}})
    target_include_directories(velmora_${layer} PUBLIC ${farm}/${layer})
    target_link_libraries(velmora_${layer} PUBLIC velmora_options velmora_deps)
    foreach(below ${entry})
      target_link_libraries(velmora_${layer} PUBLIC velmora_${below})
    endforeach()
  endforeach()
endfunction()

# Proves the layers hold with a deliberate bad include: a file of the rules reaching a screen's header must not
# compile against the rules layer's include roots, while the very same file compiles against the screens' roots.
function(velmora_check_layers)
  set(probe ${CMAKE_BINARY_DIR}/layer-check)
  file(MAKE_DIRECTORY ${probe})
  file(WRITE ${probe}/reach.cpp "#include \"UI/IBackButtonStackObject.h\"\nint main() { return 0; }\n")
  set(roots_rules ${CMAKE_BINARY_DIR}/layers/rules ${CMAKE_BINARY_DIR}/layers/library ${CMAKE_BINARY_DIR}/layers/platform)
  set(roots_ui ${CMAKE_BINARY_DIR}/layers/ui ${roots_rules})
  foreach(layer rules ui)
    try_compile(compiled_${layer} ${probe}/build-${layer} SOURCES ${probe}/reach.cpp
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${roots_${layer}}"
      CXX_STANDARD 20
      OUTPUT_VARIABLE output_${layer})
  endforeach()
  if(NOT compiled_ui)
    message(FATAL_ERROR "Layer check: the screens cannot include their own header:\n${output_ui}")
  endif()
  if(compiled_rules)
    message(FATAL_ERROR "Layer check: a file of the rules could include a screen's header; the layers do not hold")
  endif()
  message(STATUS "Layer check: an include from the rules into the screens does not build")
endfunction()
