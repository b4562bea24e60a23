#pragma once
// The rich-text blocks that the equipment screens show beside a piece: its property text (header, wearer, strengthen
// marks, career, score, main property, appraisal bonus, extra stats), its gem lines and icons, and the appraisal
// bonus with the name of the property it raises. Free functions without state.
#include "items/ItemRecords.h"

#include <string>

// The property text of a piece. `score` is not read (the score line computes its own); `artifactName` is the name of
// the piece's artifact entry or empty; the career requirement is listed when the item's career differs from `career`,
// or always with `alwaysListCareer`; `bagPos` 2-6 adds the line of who wears it.
std::string getBasicProperty(const comBuildInfo& record, int score, const std::string& artifactName, int career,
                             bool alwaysListCareer, BagPosType bagPos);

// One line for each inlaid gem of the first `count` sockets (name, stat, value), then a row of their icons.
std::string getGemProperty(const unsigned* sockets, int count);

// The appraisal bonus of a piece (0.0 when it is not appraised); `name` receives the name of the property it raises
// and is left alone for a slot outside 1-10.
float calcEquipProperty(int position, int quality, int itemLevel, int strengthenLevel, int appraisalLevel,
                        unsigned itemTypeId, std::string& name);

// An artifact entry's row of "fuwen" for a slot and an entry kind: its name and two descriptions, whose "*" are filled
// with the row's default values times `multiplier` when `fill` is set. Nothing changes for a missing row.
void getGodItem(int position, int kind, std::string& name, std::string& description1, std::string& description2,
                bool fill, int multiplier);

namespace items {
// An image cell of the markup around a picture path.
std::string pictureCell(const std::string& path);
}  // namespace items
