# Levels and packs, moving baskets and obstacles, shooter placement, menu camera and walk-in.
list(APPEND HV_GAMEPLAY_AREA_SOURCES
  levels/basket_handler.cpp
  levels/bb_level_manager.cpp
  levels/camera_movement.cpp
  levels/game_calls.cpp
  levels/level_editor.cpp
  levels/level_editor_swapper.cpp
  levels/level_handler.cpp
  levels/level_pack_loader.cpp
  levels/level_play_links.cpp
  levels/level_prefabs.cpp
  levels/level_records.cpp
  levels/obstacle_handler.cpp
  levels/player_handler.cpp
  levels/player_walking.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_engine_scene3d hv_engine_physics)
