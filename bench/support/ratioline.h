// One line per figure of a benchmark: the layer's and the plain side's median over the runs with
// their range, the ratio of the medians with the range of the ratios run by run, the goal, and
// "MISS" when the median ratio is over the goal. Every benchmark that compares the layer with a
// plain baseline prints its figures through this, so that the lines read alike everywhere.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A time in seconds as it reads best: s, ms or us with two decimals.
inline std::string readableSeconds(double seconds) {
    char buf[32];
    if (seconds >= 1)
        std::snprintf(buf, sizeof buf, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(buf, sizeof buf, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.2f us", seconds * 1e6);
    return buf;
}

// The figures of one comparison: seconds per run (or per iteration) of each side, run by run.
struct RatioFigure {
    std::string name;
    std::vector<double> layer;
    std::vector<double> plain;
    double goal = 1.5;
};

struct RatioResult {
    double layer = 0, plain = 0, ratio = 0, lowest = 0, highest = 0;
    bool miss = false;
    bool valid = false;
};

inline RatioResult ratioOf(const RatioFigure& f) {
    RatioResult r;
    if (f.layer.empty() || f.plain.empty()) return r;
    r.layer = median(f.layer);
    r.plain = median(f.plain);
    if (r.plain <= 0) return r;
    r.ratio = r.layer / r.plain;
    // Run by run where both sides ran as often, else the extremes of the two sides.
    std::vector<double> ratios;
    if (f.layer.size() == f.plain.size()) {
        for (std::size_t i = 0; i < f.layer.size(); ++i)
            if (f.plain[i] > 0) ratios.push_back(f.layer[i] / f.plain[i]);
    } else {
        ratios.push_back(*std::min_element(f.layer.begin(), f.layer.end()) /
                         *std::max_element(f.plain.begin(), f.plain.end()));
        ratios.push_back(*std::max_element(f.layer.begin(), f.layer.end()) /
                         *std::min_element(f.plain.begin(), f.plain.end()));
    }
    r.lowest = ratios.empty() ? r.ratio : *std::min_element(ratios.begin(), ratios.end());
    r.highest = ratios.empty() ? r.ratio : *std::max_element(ratios.begin(), ratios.end());
    r.miss = r.ratio > f.goal;
    r.valid = true;
    return r;
}

inline std::string rangeText(const std::vector<double>& values) {
    if (values.size() < 2) return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return " (" + readableSeconds(*lo) + " - " + readableSeconds(*hi) + ")";
}

// Prints the figure's line; returns whether it missed its goal.
inline bool printRatioLine(const RatioFigure& f, int nameWidth = 34) {
    const RatioResult r = ratioOf(f);
    if (!r.valid) {
        std::printf("%-*s  layer %s  plain %s  ratio -  goal %.1fx\n", nameWidth, f.name.c_str(),
                    f.layer.empty() ? "-" : readableSeconds(median(f.layer)).c_str(),
                    f.plain.empty() ? "-" : readableSeconds(median(f.plain)).c_str(), f.goal);
        return false;
    }
    char ratios[64] = "";
    if (f.layer.size() > 1 || f.plain.size() > 1)
        std::snprintf(ratios, sizeof ratios, " (%.2f-%.2f)", r.lowest, r.highest);
    std::printf("%-*s  layer %s%s  plain %s%s  ratio %.2fx%s  goal %.1fx  runs %zu%s\n", nameWidth, f.name.c_str(),
                readableSeconds(r.layer).c_str(), rangeText(f.layer).c_str(), readableSeconds(r.plain).c_str(),
                rangeText(f.plain).c_str(), r.ratio, ratios, f.goal, std::max(f.layer.size(), f.plain.size()),
                r.miss ? "  MISS" : "");
    return r.miss;
}

// The machine's load average over the last minute (Linux), or -1.
inline double loadAverage() {
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

}  // namespace benchsupport
