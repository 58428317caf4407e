list(APPEND HV_GAMEPLAY_AREA_SOURCES
  modes/game_mode_handler.cpp
  modes/quick_shot_fill.cpp
  modes/modes_scene.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_engine_scene3d hv_engine_ui)
