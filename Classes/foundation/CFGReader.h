#pragma once
// The folders of the package that hold each kind of resource, by section and key ("Art"/"UI" is "Art/UI/").
// The table is fixed in code.
#include <map>
#include <string>

class CFGReader {
public:
    static const CFGReader& instance();

    // The folder, or the fallback when the section or the key is unknown. Names are case-sensitive.
    std::string get_profile_string(const std::string& section, const std::string& key,
                                   const std::string& fallback) const;

private:
    CFGReader();
    std::map<std::string, std::map<std::string, std::string>> folders_;
};
