# The HUD hub, the play screens and their template glue, and the scripted-play pieces.
list(APPEND HV_GAMEPLAY_AREA_SOURCES
  hud/game_play_script.cpp
  hud/gui_handler.cpp
  hud/hud_calls.cpp
  hud/hud_gui_hooks.cpp
  hud/hud_links.cpp
  hud/hud_scene.cpp
  hud/hud_screens.cpp
  hud/hud_scripting.cpp
  hud/score_particle_manager.cpp
  hud/screen_fields.cpp
  hud/tap_to_play.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_gui hv_engine_ui hv_engine_platform)
