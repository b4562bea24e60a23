#pragma once
// What the battle log says besides the steps themselves: buff names and the chest and reward list of the fast-combat
// and offline reports.
#include <string>

// The name of a narrated buff (16, 17, 18, 21); "" for any other code.
std::string getBuffName(int skillBuff);

// Reads three lists of (item id, count) records from the reply being read and lists their sums: experience, coins
// and diamonds first, then items by ascending id. A list stops where the reply's data ends.
std::string GetBaoXiangStr(int listA, int listB, int listC);

// Whether a prize is worth reminding the player to equip a mercenary with: the mercenary fights, the piece fits its
// slot 1 to 4, its level and (for weapons) its profession, and beats what it wears there. The last argument is not
// used.
bool _showMerEquipRemider(unsigned score, unsigned itemTypeId, unsigned mercenaryId, int);
