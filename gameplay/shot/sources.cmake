list(APPEND HV_GAMEPLAY_AREA_SOURCES
  shot/game_enums.cpp
  shot/flick_math.cpp
  shot/object_collection.cpp
  shot/bb_game_manager.cpp
  shot/bb_side_control_handler.cpp
  shot/bb_flick_item_handler.cpp
  shot/destroy_after_fade_out.cpp
  shot/camera_shake.cpp
  shot/shot_log.cpp
  shot/shot_scene.cpp
  shot/flight_predictor.cpp
  shot/flick_bot.cpp
  shot/plan_workers.cpp
  shot/shot_scripting.cpp
  shot/hooks/player_hook.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_engine_physics hv_engine_scene3d hv_engine_ui hv_engine_platform)
