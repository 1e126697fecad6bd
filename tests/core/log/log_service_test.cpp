/*
 * Runs the behaviour log from end to end against a local gateway: records are collected in
 * batches, written to a current file, moved to an upload folder, sent, and read back from what the
 * gateway accepted. The service, its settings, the clock and the folder are shared by the whole
 * process, so the fixture waits for the background queue between steps and clears up after each
 * test. Destroying the service and setting its address again plays a restart of the app, with the
 * files left in place.
 */
#include "core/log/service/log_service.h"

#include "core/log/log_monitor.h"
#include "core/log/service/config_center.h"
#include "core/log/service/keychain_store.h"
#include "core/log/service/log_common_data.h"
#include "core/log/service/logfile_manager.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/threads/queues.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "support/files.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

namespace kestova {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Index of the seed among the comma-separated fields of a line, counted from 0.
constexpr int kSeedField = 15;

class StoppedClock : public Clock {
public:
    explicit StoppedClock(QDateTime time) : time_(std::move(time)) {}

private:
    QDateTime calendarTime() const override { return time_; }

    QDateTime time_;
};

class BehaviourLog : public testing::Test {
protected:
    ~BehaviourLog() override {
        // The queue has to run dry and the service has to go first, or work still pending could
        // read the changed clock or write into the removed folder.
        endLaunch();
        Clock::replace(nullptr);
        QDir(folder).removeRecursively();
    }

    static void settle() { EXPECT_TRUE(waitForGlobalQueue(test::kPatience)); }

    static void endLaunch() {
        settle();
        KSVLogService::destroy();
    }

    static void stopClockAt(const QDateTime& time) {
        Clock::replace(std::make_shared<StoppedClock>(time.toUTC()));
    }

    static KSVLogConfigCenter& settings() { return *KSVLogConfigCenter::sharedInstance(); }

    void launch() const {
        // Setting the address is what makes the service take records; those appended earlier are
        // not kept.
        KestovaLogMonitor::setURL(server.address(server.kLogPath));
        settle();
    }

    static void append(const char* seeds) {
        // Each word becomes a record of its own, so "a b c" appends three.
        for (const QString& seed : QString::fromLatin1(seeds).split(u' ')) {
            KSVLogService::sharedInstance()->appendLog(seed, {{u"k"_s, u"v"_s}});
        }
        settle();
    }

    static void upload() {
        KSVLogService::sharedInstance()->triggerUpload();
        settle();
    }

    /// The seeds of each file that the server has accepted.
    QStringList received() const {
        QStringList files;
        for (const gateway::LogUpload& file : server.logUploads()) {
            QStringList seeds;
            for (const std::string& line : file.lines) {
                const QString text = QString::fromStdString(line);
                // A line with too few fields is listed whole, which lets damaged or plain lines
                // show up in a comparison.
                seeds.append(text.split(u',').value(kSeedField, text));
            }
            // One string per file, so that the expectations also tell which records travelled
            // together.
            files.append(seeds.join(u' '));
        }
        return files;
    }

    QString path(const char* name) const { return joinPath(folder, QLatin1StringView(name)); }
    // A file that does not exist reads as empty here.
    QByteArray current() const { return readFile(path("TEMP_LOG")).value_or(QByteArray()); }
    QStringList waiting() const { return QDir(path("upload")).entryList(QDir::Files); }

    const QString folder = KSVLogfileManager::logFolder();
    test::TestGateway server;
};

TEST_F(BehaviourLog, ALineHasTheServersFortyEightFields) {
    // The clock stands at 07:04:05.060 UTC and the line has to say 03:04:05:060, four hours
    // behind, so the field is not written in UTC.
    stopClockAt(QDateTime({2024, 3, 9}, {7, 4, 5, 60}, Qt::UTC));
    launch();
    KSVLogService::sharedInstance()->setUserId(u"user"_s);
    KSVLogService::sharedInstance()->setDeviceId(u"device"_s);
    append("seed");
    upload();

    const gateway::LogUpload file = server.logUploads().at(0);
    EXPECT_EQ(file.bizCode, "kestova");
    EXPECT_EQ(file.productId, "kestovakit-ios-prod");
    EXPECT_THAT(file.fileName, testing::MatchesRegex("log-[0-9]{17}\\.log"));
    // The pattern has to match the whole line, so a field too many or too few fails even where a
    // value is left open.
    EXPECT_THAT(
        file.lines.at(0),
        testing::MatchesRegex(
            "D-VM,2024-03-09 03:04:05:060,kestovakit-ios-prod,1\\.0,2,device,-,user,event,(-,){6}"
            "seed,2,kestova,c,-,-,-,base64=true\\^k=v,-,-,device,(-,){6}1000,[^,]+,iOS [^,]*,"
            "(WIFI|NO_CONNECTION),1\\.0,-,[^,]+,-,[0-9]+,-,[0-9]+,TimeZone=[^,]*\\^brand=apple,-,"
            "375\\*812,-,-"));
}

TEST_F(BehaviourLog, RecordsSurviveARestartEncrypted) {
    append("early");
    launch();
    append("one two");
    // A batch is three records: two leave the file empty, and the third writes all of them at
    // once.
    EXPECT_EQ(current(), "") << "they wait for a whole batch";
    append("three");
    // Each stored record is the mark "1_", text in the URL-safe Base64 alphabet, and "$$" as its
    // end.
    EXPECT_THAT(current().toStdString(), testing::MatchesRegex("(1_[A-Za-z0-9_=-]+\\$\\$){3}"));

    endLaunch();
    // This launch sends what the last one left behind, for which it has to find the same AES key
    // again.
    launch();
    EXPECT_THAT(received(), ElementsAre("one two three"));
    EXPECT_EQ(server.logUploads().at(0).bizCode, "kestova");
    EXPECT_THAT(waiting(), IsEmpty());

    const QString keyFile = QString::fromStdString(gateway::Keys::developmentFolder() / "log.pem");
    // The key lies on disk wrapped with RSA; the private key has to open it to the very text the
    // service uses.
    EXPECT_EQ(test::runTool(u"openssl"_s, {u"pkeyutl"_s, u"-decrypt"_s, u"-inkey"_s, keyFile},
                            readFile(path("AES_KEY")).value()),
              KSVLogCommonData::getInstance()->getAesKey().toUtf8());
}

TEST_F(BehaviourLog, LinesUnderALostKeyAreDroppedUnsent) {
    launch();
    append("a b c");
    endLaunch();
    // Without its key the three stored lines cannot be read any more, so the next launch has to
    // remove them without a single request.
    KSVKeyChainStore::deleteKeyData(KSVLogCommonData::kIdentifierKey);
    launch();
    EXPECT_THAT(server.requests(server.kLogPath), IsEmpty());
    EXPECT_THAT(waiting(), IsEmpty());
}

TEST_F(BehaviourLog, UploadsWhenAFileIsFullASessionEndsOrTheUserLeaves) {
    settings().setLogCount(5);
    launch();
    append("a b c d e f g");
    // The count is looked at only when a batch is written: after three records it is below the
    // limit of 5, after six it is past it. So six are sent, and "g" waits in memory.
    EXPECT_THAT(received(), ElementsAre("a b c d e f"));

    // The end of a session sends at once, together with the "g" still waiting.
    KestovaLogMonitor().addMonitorLoagWithActionId({}, {}, {}, u"ekycEnd"_s);
    settle();
    append("h");
    // Leaving the app sends too, although "h" alone does not fill a batch.
    postNotification(kApplicationWillResignActive);
    settle();
    EXPECT_THAT(received(), ElementsAre("a b c d e f", "g ekycEnd", "h"));
}

TEST_F(BehaviourLog, RecordsFromManyThreadsArriveInTheOrderOfTheirNumbers) {
    constexpr int kThreads = 4;
    constexpr int kRecordsEach = 50;
    // The limit equals the total of 200, so batches of three reach 198 without an upload, and the
    // explicit one below has to bring the last two as well.
    settings().setLogCount(kThreads * kRecordsEach);
    launch();
    for (int thread = 0; thread < kThreads; ++thread) {
        postToGlobal([] {
            for (int count = 0; count < kRecordsEach; ++count) {
                KestovaLogMonitor().addMonitorLoagWithActionId({}, {}, {}, u"step"_s);
            }
        });
    }
    settle();
    upload();

    const QRegularExpression number(u"\\^sequenceId=([0-9]+)"_s);
    std::vector<int> numbers;
    for (const gateway::LogUpload& file : server.logUploads()) {
        for (const std::string& line : file.lines) {
            numbers.push_back(number.match(QString::fromStdString(line)).captured(1).toInt());
        }
    }
    ASSERT_EQ(numbers.size(), std::size_t{kThreads * kRecordsEach});
    EXPECT_TRUE(std::ranges::is_sorted(numbers));
    // Numbering goes on through the whole process and need not start at 1 here, so the span is
    // compared: the last number has to be the first plus 199.
    EXPECT_EQ(numbers.front() + kThreads * kRecordsEach - 1, numbers.back());
}

TEST_F(BehaviourLog, AFileWaitsUntilTheServerAcceptsIt) {
    // With the clock stopped both files are moved at the same instant, so the second must not take
    // the name of the first.
    stopClockAt(QDateTime::currentDateTime());
    launch();
    // None of these replies counts as acceptance. A single upload therefore makes four attempts,
    // and the file stays in the folder.
    for (const char* body : {R"({"code":0})", "[200]", "", R"({"code":200,"é":1})"}) {
        server.injectFault(server.kLogPath, {gateway::Response{.body = body}});
    }
    append("first");
    upload();
    EXPECT_EQ(server.requests(server.kLogPath).size(), 4U);
    EXPECT_EQ(waiting().size(), 1);

    append("second");
    upload();
    EXPECT_THAT(received(), ElementsAre("first", "second")) << "both were moved in one millisecond";

    // The body decides, not the status: a code of "200", even as text, is accepted under status
    // 500. That makes 4 + 2 + 1 = 7 requests.
    server.injectFault(server.kLogPath, {gateway::Response{500, R"({"code":"200"})"}});
    append("third");
    upload();
    EXPECT_EQ(server.requests(server.kLogPath).size(), 7U);
    EXPECT_THAT(waiting(), IsEmpty());
}

TEST_F(BehaviourLog, ADamagedLineTakesNoOtherWithIt) {
    const QByteArray stored = KSVLogUtils::generateLogItem({.seedId = u"stored"_s}, true);
    // After one good record come text torn inside a UTF-8 character, a mark with no valid Base64,
    // a mark whose three bytes are no whole AES block, an empty record and plain text. Only the
    // first and the last may arrive.
    test::writeFile(path("upload/log-1.log"), stored + "torn \xE5\xA5$$1_!$$1_AAAA$$$$plain$$");
    test::writeFile(path("upload/notes.txt"), "not a log$$");
    // The current file ends in the first 12 bytes of a record. The next batch must not be glued to
    // that stump, or "next" would be lost with it.
    test::writeFile(path("TEMP_LOG"), stored + stored.first(12));
    // Keeps the launch from sending the files, so that "next" still joins the damaged current
    // file.
    settings().setStartup(false);
    launch();
    append("next");
    upload();

    EXPECT_THAT(received(), ElementsAre("stored plain", "stored next"));
    EXPECT_THAT(waiting(), ElementsAre("notes.txt"));
}

TEST_F(BehaviourLog, AFullDiskLosesAndRepeatsNothing) {
    launch();
    append("a b c");
    {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const auto restore = qScopeGuard([limit] { setrlimit(RLIMIT_FSIZE, &limit); });
        // Writing past the limit raises this signal, which by default ends the process; ignored,
        // it leaves a plain write error.
        std::signal(SIGXFSZ, SIG_IGN);
        // Three records are in the file, and the limit leaves room for about one and a half more,
        // so the next batch breaks off inside a record.
        limit.rlim_cur = current().size() * 3 / 2;
        setrlimit(RLIMIT_FSIZE, &limit);
        append("d e f");
    }
    // With the limit lifted, the batch has to be written again in full, without the part that had
    // already reached the disk.
    upload();
    EXPECT_THAT(received(), ElementsAre("a b c d e f"));
}

TEST_F(BehaviourLog, MissingOrBlockedFilesLoseNothing) {
    launch();
    QFile::remove(path("TEMP_LOG"));
    append("a b c");

    QDir(path("upload")).removeRecursively();
    // A file with the folder's name makes both creating the folder and moving into it fail, so "d"
    // and the earlier records have to stay where they are.
    test::writeFile(path("upload"), "in the way");
    append("d");
    upload();
    EXPECT_THAT(received(), IsEmpty());

    QFile::remove(path("upload"));
    upload();
    EXPECT_THAT(received(), ElementsAre("a b c d"));
}

TEST_F(BehaviourLog, ThinsOutTheOldestFilesOnlyPastBothLimits) {
    const QDateTime noon({2024, 3, 9}, {12, 0});
    for (int age = 0; age < 10; ++age) {
        // Ten files of 1 KiB each, from log-0 of today to log-9, which is nine days old.
        QFile file(test::writeFile(path("upload/log-%1.log").arg(age), QByteArray(1024, 'x')));
        // Setting the time needs an open file, and appending opens it without emptying it.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.setFileTime(noon.addDays(-age), QFileDevice::FileModificationTime);
    }
    const UploadFolder uploads(folder, KSVLogUploader({}));
    const auto filesLeftAt = [&](int minutes, int fileCount, int kibibytes) {
        stopClockAt(noon.addSecs(minutes * 60));
        settings().setFileCount(fileCount);
        settings().setCacheFileSize(kibibytes);
        uploads.clearOutdatedFiles();
        return waiting().size();
    };
    // First only the size limit is reached, then only the number of files; either alone removes
    // nothing.
    EXPECT_EQ(filesLeftAt(-120, 11, 10), 10);
    EXPECT_EQ(filesLeftAt(0, 10, 11), 10);
    EXPECT_EQ(filesLeftAt(29, 10, 10), 10) << "too soon after the last look";
    // Both limits are reached, and 31 minutes have passed since the last look that counted. The
    // skipped one at 29 minutes did not start the wait anew. The three oldest files go.
    EXPECT_EQ(filesLeftAt(31, 10, 10), 7);
    EXPECT_EQ(waiting().last(), "log-6.log");
}

TEST_F(BehaviourLog, TheHostsBundleOverridesOnlyWhatItNames) {
    const QTemporaryDir resources;
    test::writeFile(resources.filePath(u"WxLogLite.bundle/Config.plist"_s),
                    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>enable</key><false/>"
                    "<key>cache_file_size</key><integer>5000</integer>"
                    "<key>logcount</key><integer>0</integer></dict></plist>");
    // Takes the old path before the folder changes, and puts it back however the test ends.
    const auto restore =
        qScopeGuard([shipped = MainBundle::path()] { setResourceFolder(shipped); });
    setResourceFolder(resources.path());
    endLaunch();

    EXPECT_EQ(settings().getCacheFileSize(), 5000);
    // A count of 0 is not taken over, and the default of 100 stays; encryption is not named in the
    // file and keeps its default too.
    EXPECT_EQ(settings().getLogCount(), 100);
    EXPECT_TRUE(settings().getEncrypt());
    launch();
    append("a b c");
    upload();
    // The bundle turns the log off, so nothing may even have created the folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
} // namespace kestova
