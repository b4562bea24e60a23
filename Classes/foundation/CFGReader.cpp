/*
 * Looks up resource folders in a constant two-level table that is built on first use and shared by
 * all callers.
 */
#include "foundation/CFGReader.h"

const CFGReader& CFGReader::instance() {
    static const CFGReader table;
    return table;
}

// Each folder ends in a slash because callers such as the audio player append the file name
// directly.
CFGReader::CFGReader()
    : folders_{
          {"Art",
           {
               {"UI", "Art/UI/"},
               {"ICON", "Art/ICON/"},
               {"MAP", "Art/MAP/"},
               {"RoleSprit", "Art/RoleSprit/"},
               {"HuoDong", "Art/HuoDong/"},
               {"Head", "Art/Head/"},
               {"skill", "Art/skill/"},
               {"SkillEf", "Art/SkillEf/"},
               {"face", "Art/face/"},
               {"Card", "Art/CardEx/"},
               {"flag", "Art/flag/"},
               {"ch", "Art/ch/"},
           }},
          {"Audio", {{"Background", "Audio/Background/"}, {"SoundEft", "Audio/"}}},
          {"Scheme", {{"Script", "Script/"}}},
      } {}

std::string CFGReader::get_profile_string(const std::string& section, const std::string& key,
                                          const std::string& fallback) const {
    // Uses find because indexing would insert missing names, which a const table does not allow.
    auto s = folders_.find(section);
    if (s == folders_.end()) return fallback;
    auto k = s->second.find(key);
    return k == s->second.end() ? fallback : k->second;
}
