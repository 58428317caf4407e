# Cosmetics and effects: skinning registration, display-ball spin, the effect holder and the
# looks of its effects, the swipe trail and spent-effect removal.
list(APPEND HV_GAMEPLAY_AREA_SOURCES
  cosmetics/balls_rotation_script.cpp
  cosmetics/cosmetics_scene.cpp
  cosmetics/destroy_particle_script.cpp
  cosmetics/mouse_dragg.cpp
  cosmetics/particle_handler.cpp
  cosmetics/particle_looks.cpp
  cosmetics/player_ball_texture_changing.cpp
  cosmetics/scene_effects.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_engine_scene3d hv_engine_audio)
