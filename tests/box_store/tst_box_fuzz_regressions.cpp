#include "fuzz_replay.h"

#include <QTest>
#include <cstdio>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***);

// Replays the inputs kept from fuzzing the settings-file reader.
class TestBoxFuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    void replayKeptInputs()
    {
        // The target silences standard output for the fuzzer; the test's report needs it back.
        std::fflush(stdout);
        const int saved = ::dup(1);
        LLVMFuzzerInitialize(nullptr, nullptr);
        replayFuzzInputs(QStringLiteral(PC_TEST_DATA_DIR "/box_fuzz"));
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
};

QTEST_GUILESS_MAIN(TestBoxFuzzRegressions)
#include "tst_box_fuzz_regressions.moc"
