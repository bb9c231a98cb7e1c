#pragma once
// The console report of a benchmark program followed by one summary line per
// pair of benchmarks that compares the program's own routine with a peer
// routine doing the same job in the same run:
//
//   ratio  json::parse / QJsonDocument, apply answer   0.62x  (ours 1.10 us, peer 1.77 us)
//
// A ratio below 1 means the program's routine is faster than the peer.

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

    void ReportRuns(const std::vector<Run> &runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            m_seconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        std::printf("\n");
        for (const Pair &pair : m_pairs) {
            const auto ours = m_seconds.find(pair.ours);
            const auto peer = m_seconds.find(pair.peer);
            if (ours == m_seconds.end() || peer == m_seconds.end() || peer->second <= 0)
                continue;
            std::printf("ratio  %-52s %6.2fx  (ours %s, peer %s)\n", pair.label.c_str(),
                        ours->second / peer->second, human(ours->second).c_str(),
                        human(peer->second).c_str());
        }
        std::fflush(stdout);
    }

private:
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
    std::map<std::string, double> m_seconds;
};
