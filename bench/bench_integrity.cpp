// The base's quick check, as the program runs it in the background after
// start-up: its wall time over ROUNDS runs (the first one reads the file from
// disk or the page cache, as a start-up would) and the verdict.
//
//   bench_integrity BASE [ROUNDS]

#include "base/IntegrityCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_integrity BASE [ROUNDS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> ms;
    IntegrityCheck::Result result;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        result = IntegrityCheck::check(path);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    const char *verdict = result.verdict == IntegrityCheck::Result::Verdict::Sound     ? "sound"
                          : result.verdict == IntegrityCheck::Result::Verdict::Damaged ? "damaged"
                                                                                       : "not checked";
    std::printf("base=%s bytes=%lld rounds=%d first_ms=%.1f median_ms=%.1f min_ms=%.1f verdict=%s\n",
                qPrintable(QFileInfo(path).fileName()), qlonglong(QFileInfo(path).size()), rounds, first,
                ms[ms.size() / 2], ms.front(), verdict);
    return result.verdict == IntegrityCheck::Result::Verdict::NotChecked ? 1 : 0;
}
