# The game scene "SideControl": its stage and the hook other areas attach their components by.
list(APPEND HV_GAMEPLAY_AREA_SOURCES
  scene/net_mesh.cpp
  scene/scene_config.cpp
  scene/shot_bound.cpp
  scene/side_control_scene.cpp
  scene/side_control_stage.cpp
  scene/stage_basket.cpp
  scene/stage_cameras.cpp
  scene/stage_court.cpp
  scene/stage_effects.cpp
  scene/stage_shooter.cpp
  scene/stage_stadium.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_engine_scene3d hv_engine_physics)
