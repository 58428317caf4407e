// Storage of the hook slots that the scene's hub components fill in.
#include "gameplay/counter_text_refresh.h"
#include "gameplay/skin_source.h"

engine::Ref<CounterTextRefresh> CounterTextRefresh::sCurrent;
engine::Ref<SkinSource> SkinSource::sCurrent;
