// Content JSON read and parsed ahead, on worker threads, while the start does other work.
// A loader still reads its file itself and asks here for the document parsed from the same
// bytes; it parses them itself when nothing was parsed ahead (or the file has changed since),
// so what it gets, errors included, is the same either way.
#pragma once

#include "engine/core/json_text.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Starts reading and parsing every .json file in these content folders (relative to the content
// directory, as contentFile takes them; not their subfolders), the folders in the order given,
// a folder's files in name order. Several calls add up; a file asked for twice is parsed once.
void prefetchContentJson(const std::vector<std::string>& folders);

// The document parsed ahead from `bytes` for the content file at `path` (as contentFile gives
// it), handed over once: waits while it is being parsed. Nothing when that file was not asked
// for, has been handed over already, failed to parse, or read other bytes than these.
std::optional<nlohmann::json> takePrefetchedJson(const std::string& path, std::string_view bytes);

// What a loader calls with the bytes it read: the document parsed ahead from them, else these
// bytes parsed now (parseJsonText, with its errors).
std::optional<nlohmann::json> parseContentJson(const std::string& path, std::string_view bytes, JsonTextError& error);

// Waits until the workers have read and parsed every file asked for (and not taken before).
void finishPrefetchedJson();

// Frees a document a loader is done with: on a worker once anything was parsed ahead (a big
// document's nodes take the start's thread milliseconds to free), else here and now.
void disposeContentJson(nlohmann::json&& doc);

// Lets go of whatever was parsed ahead and not taken (waits for the workers to finish; what was
// handed and what is left are freed on a thread of its own, which the next drop waits for).
void dropPrefetchedJson();

}  // namespace engine
