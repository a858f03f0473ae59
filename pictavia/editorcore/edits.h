#pragma once
// The edits of a document, each done one way whoever asks: the editor (through
// its undo history) and pictavia-cli. Indexes are 0-based.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/slideshow.h"

namespace pictavia {

// The indexes that name entries of a list of count, ascending and without repeats.
std::vector<int32_t> ValidIndexes(std::vector<int32_t> indexes, int32_t count);

// The new order after the entries (in range; in the order given) move together to stand
// before the entry now at index `before` (count: the end): entry i of the
// result is entry order[i] of the list before.
std::vector<int32_t> MovedOrder(int32_t count, const std::vector<int32_t>& indexes, int32_t before);
// The order after entries a and b change places.
std::vector<int32_t> SwappedOrder(int32_t count, int32_t a, int32_t b);
// Whether the order leaves every entry where it was.
bool KeepsOrder(const std::vector<int32_t>& order);

// The entries take the order, or go back from it; an order of another length does nothing.
void Reorder(TSlideshow& doc, const std::vector<int32_t>& order);
void UndoReorder(TSlideshow& doc, const std::vector<int32_t>& order);

// Entry `from` becomes entry `to`; those in between close up behind it.
void MovePicture(TSlideshow& doc, int32_t from, int32_t to);
// The entries appended since the list had countBefore move, in their order, to
// stand before entry `at` (clamped into the list before). Returns their places.
std::vector<int32_t> MoveAppended(TSlideshow& doc, int32_t countBefore, int32_t at);

// The entries (any order, repeats and those out of range ignored) go for good.
void RemovePictures(TSlideshow& doc, std::vector<int32_t> indexes);

// The caption; nothing: no text at all (an empty text gives an empty caption).
void PutCaption(TSlideshow& doc, int32_t index, const std::optional<std::string>& caption);
std::optional<std::string> CaptionOf(const TPictureEntry& entry);
// The captions' text compared as the project file keeps them: null as empty.
bool SameCaption(const char* a, const char* b);

// The entry turns by quarterTurns clockwise. Its thumbnail showed it as it was
// turned when made, so it goes, to be made again turned.
void TurnPicture(TSlideshow& doc, int32_t index, int32_t quarterTurns);

// The settings become these; FileNameAsDefaultText is no part of the document and stays.
void PutSettings(TSlideshow& doc, TShowSettings settings);
// Equal in everything the document keeps.
bool SameSettings(TShowSettings a, TShowSettings b);

}  // namespace pictavia
