#pragma once
// Counts, per sprite sheet, how many open screens hold it; the last one to let go unloads its frames.
#include <map>
#include <set>
#include <string>

class UiResourceMgr {
public:
    static UiResourceMgr& getInstance();

    void retainPlistFile(const std::set<std::string>& sheets);
    void releasePlistFile(const std::set<std::string>& sheets);
    void update(float) {}

    int count(const std::string& sheet) const;

private:
    std::map<std::string, int> counts_;
};
