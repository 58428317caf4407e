# The sound manager, its fader and the small sound triggers.
list(APPEND HV_GAMEPLAY_AREA_SOURCES
  sound/sound_fading.cpp
  sound/sound_handler.cpp
  sound/sound_ids.cpp
  sound/sound_scene.cpp
  sound/sound_triggers.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_engine_audio hv_engine_ui hv_engine_scene3d)
