#pragma once
// Timings taken one at a time and summed up by their median, which a busy machine disturbs least.
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace bench {

class Samples {
public:
    void add(double seconds) { values_.push_back(seconds); }
    template <class F>
    void time(F&& work) {
        const auto start = std::chrono::steady_clock::now();
        std::forward<F>(work)();
        add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    double median() const {
        if (values_.empty()) return 0;
        std::vector<double> sorted = values_;
        const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        return *middle;
    }

private:
    std::vector<double> values_;
};

}  // namespace bench
