#pragma once
// The console report of a benchmark program followed by one summary line per
// pair of benchmarks that compares the program's own routine with a peer
// routine doing the same job in the same run:
//
//   ratio  json::parse / QJsonDocument, apply answer   0.62x  (ours 1.10 us, peer 1.77 us)
//
// A ratio below 1 means the program's routine is faster than the peer. With
// --benchmark_repetitions the ratio is that of the two medians (run them with
// --benchmark_enable_random_interleaving=true on a shared machine); the load
// average of the machine is printed at the start and at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class PeerRatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Pair
    {
        std::string label;
        std::string ours; // full benchmark name, e.g. "BM_ParseList/10000"
        std::string peer;
    };

    explicit PeerRatioReporter(std::vector<Pair> pairs) : m_pairs(std::move(pairs)) {}

    bool ReportContext(const Context &context) override
    {
        std::printf("load average at start: %s\n", loadAverage().c_str());
        return benchmark::ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration)
                m_seconds[run.run_name.str()] = seconds;
            else if (run.aggregate_name == "median")
                m_medians[run.run_name.str()] = seconds;
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        std::printf("\nload average at end: %s\n", loadAverage().c_str());
        for (const Pair &pair : m_pairs) {
            const std::map<std::string, double> &times = m_medians.empty() ? m_seconds : m_medians;
            const auto ours = times.find(pair.ours);
            const auto peer = times.find(pair.peer);
            if (ours == times.end() || peer == times.end() || peer->second <= 0)
                continue;
            std::printf("ratio  %-52s %6.2fx  (%s ours %s, peer %s)\n", pair.label.c_str(),
                        ours->second / peer->second,
                        m_medians.empty() ? "one run:" : "medians:", human(ours->second).c_str(),
                        human(peer->second).c_str());
        }
        std::fflush(stdout);
    }

private:
    static std::string loadAverage()
    {
        std::string text = "unknown";
        if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
            char line[128] = {};
            if (std::fgets(line, sizeof line, file)) {
                text = line;
                while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
                    text.pop_back();
            }
            std::fclose(file);
        }
        return text;
    }

    static std::string human(double seconds)
    {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
        return text;
    }

    std::vector<Pair> m_pairs;
    std::map<std::string, double> m_seconds; // the last run of each benchmark
    std::map<std::string, double> m_medians; // the median of its repetitions
};
