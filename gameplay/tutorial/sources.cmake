# The tutorial overlay: its script, template key and prefab, and its calls into the scene.
list(APPEND HV_GAMEPLAY_AREA_SOURCES
  tutorial/tutorial_calls.cpp
  tutorial/tutorial_page.cpp
  tutorial/tutorial_scene.cpp
  tutorial/tutorial_script.cpp
)
list(APPEND HV_GAMEPLAY_AREA_LIBS hv_engine_ui hv_engine_physics)
