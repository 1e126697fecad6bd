/*
 * Follows records through the monitor of the session, the monitor that writes to a logger class of
 * the host, and the debug log. Captured records are compared field by field, because fields come
 * from several layers that override one another. The session and its sequence number are shared by
 * the monitors, whichever object or thread adds a record. The debug log keeps early text in memory
 * until an environment that writes is set.
 */
#include "core/log/debug_log.h"
#include "core/log/host_monitor.h"
#include "core/log/log_monitor.h"
#include "core/settings/device_info.h"
#include "kestova/host_logging.h"
#include "platform/runtime/threads/queues.h"
#include "platform/storage/files.h"
#include "support/sessions/monitor_records.h"

#include <gmock/gmock.h>

#include <set>

namespace kestova {
namespace {

TEST(Monitor, ARecordCarriesItsSessionItsFlowAndItsDetails) {
    const test::MonitorRecords records;
    KestovaLogMonitor flow({{u"productName"_s, u"mine"_s}, {u"scene"_s, u"s"_s}});
    flow.addPublicLog({{u"added"_s, 1}});
    const QVariantMap details{{u"text"_s,
                               u"???"
                               ">>>"_s}};

    // A different monitor opens the link-up, and its identifier still has to appear in the records
    // of the first.
    KestovaLogMonitor().addMonitorLoagWithActionId({}, QVariantMap{{u"linkupId"_s, u"L1"_s}}, {},
                                                   u"linkupStart"_s);
    flow.addMonitorLoagWithActionId(kMonitorActionEvent, 0, details, u"step"_s);
    // This action starts the session afresh: the number returns to 1 and the earlier identifier is
    // gone. A QSize has no JSON form, so the details are left out altogether.
    flow.addMonitorLoagWithActionId({}, QVariantMap{{u"ekycId"_s, u"E1"_s}},
                                    QVariantMap{{u"not JSON"_s, QSize()}}, u"ekycStart"_s);

    // Taking the encoded part out lets it be compared decoded, and the rest as one whole map.
    QVariantMap step = records.all().at(1).fields;
    EXPECT_EQ(test::decodeMonitorParameter(step.take(u"publicParam"_s)),
              (QVariantMap{{u"deviceMac"_s, u""_s},
                           {u"serviceLevel"_s, u"NONE"_s},
                           {u"wxidtoken"_s, NVXDeviceInfo::getInstance().wxdidToken()}}));
    // The product name given to the constructor loses to the fixed one, and the number is 2
    // because the link-up took 1.
    EXPECT_EQ(step, (QVariantMap{{u"added"_s, 1},
                                 {u"buildVersion"_s, u"1.2.16.230625103957"_s},
                                 {u"extParam"_s, u"eyJ0ZXh0IjoiPz8_Pj4-In0="_s},
                                 {u"kyid"_s, u"NONE"_s},
                                 {u"linkupId"_s, u"L1"_s},
                                 {u"logModelVersion"_s, u"V1.0"_s},
                                 {u"logPlanId"_s, u"KESTOVA_LOGPLAN_WALLEXCLOUD_V1"_s},
                                 {u"logType"_s, u"BI_C_V1"_s},
                                 {u"productName"_s, u"ririvivov"_s},
                                 {u"scene"_s, u"s"_s},
                                 {u"sequenceId"_s, 2}}));

    const QVariantMap restart = records.all().at(2).fields;
    EXPECT_EQ(restart.value(u"sequenceId"_s), 1);
    EXPECT_EQ(restart.value(u"ekycId"_s), u"E1"_s);
    EXPECT_FALSE(restart.contains(u"linkupId"_s));
    EXPECT_FALSE(restart.contains(u"extParam"_s));
}

TEST(Monitor, ThreadsNeverShareASequenceNumber) {
    const test::MonitorRecords records;
    for (int thread = 0; thread < 4; ++thread) {
        postToGlobal([] {
            for (int count = 0; count < 100; ++count) {
                KestovaLogMonitor().addMonitorLoagWithActionId({}, {}, {}, u"step"_s);
            }
        });
    }
    ASSERT_TRUE(waitForGlobalQueue(test::kPatience));

    std::set<int> numbers;
    for (const test::MonitorRecord& record : records.all()) {
        numbers.insert(record.fields.value(u"sequenceId"_s).toInt());
    }
    // A set drops duplicates, so 4 * 100 records leave 400 numbers only if none was given out
    // twice.
    EXPECT_EQ(numbers.size(), 400U);
}

TEST(HostMonitor, LayersItsFieldsAndOutlastsAHostThatThrows) {
    std::vector<QVariantList> records;
    const auto write = [&](const auto&, const QVariantList& record, const auto&...) {
        records.push_back(record);
        // Thrown after the record is kept: the second record arrives only if the monitor survives
        // the first exception.
        throw std::runtime_error("the host's fault");
    };
    ClassRegistry::add(WXRemoteLogger::kClassName, WXRemoteLogger{write});

    NVXMonitor monitor({{u"ruxtoken"_s, u"T"_s}, {u"a"_s, 1}, {u"b"_s, 1}});
    monitor.addPublicLog({{u"a"_s, 2}, {u"b"_s, 2}, {u"gone"_s, 2}});
    monitor.removePublicLogForKey(u"gone"_s);
    monitor.addMonitorLoagWithActionId({}, QVariant(), {{u"b"_s, 3}}, u"seed"_s, u"uc"_s);
    monitor.addMonitorLoagWithActionId({}, u"p1"_s, u"p2"_s, QVariantMap(), u"seed"_s, u"uc"_s);
    ClassRegistry::remove(WXRemoteLogger::kClassName);

    // For "a" the public 2 beats the constructor's 1, and for "b" the 3 of the call beats both.
    // The second record shows the constructor's values and no public ones.
    const QVariantMap first{{u"a"_s, 2}, {u"b"_s, 3}, {u"logType"_s, u"BI_C_V1"_s}};
    // The token does not appear among the fields, since it travels as the first element of the
    // record.
    const QVariantMap second{{u"a"_s, 1}, {u"b"_s, 1}, {u"sequence_id"_s, 1}};
    EXPECT_THAT(records, testing::ElementsAre(QVariantList{u"T"_s, 0, u""_s, first},
                                              QVariantList{u"T"_s, u"p1"_s, u"p2"_s, second}));
}

TEST(DebugLog, WritesOnlyInTheTestEnvironmentWhatCameBeforeIncluded) {
    NVXLogMonitor log;
    log.write(u"early "_s);
    // Environment 0 writes nothing, yet the early text has to outlast it and reach the file under
    // environment 1.
    log.setupWithEnv(0);
    log.write(u"online "_s);
    log.cleanup();
    EXPECT_EQ(log.environment(), 0);

    log.setupWithEnv(1);
    log.write(u"tést"_s);
    log.cleanup();
    log.write(u"after"_s);
    EXPECT_EQ(readFile(log.logFilePath()), "early tést");
}

TEST(DebugLog, HoldsAtMostAboutAMebibyteInMemory) {
    NVXLogMonitor log;
    // One character short of 1 MiB, so there is still room when "kept" comes and it is taken
    // whole. That passes the limit by three, and "dropped" is refused.
    log.write(QString(0xFFFFF, u'x'));
    log.write(u"kept"_s);
    log.write(u"dropped"_s);
    log.setupWithEnv(1);
    // Once the environment is set, text goes to the file and the limit on memory no longer stops
    // it.
    log.write(u"!"_s);
    EXPECT_EQ(readFile(log.logFilePath())->sliced(0xFFFFF), "kept!");
}

} // namespace
} // namespace kestova
