#include "gateway/keys.h"
#include "identity/messages/init_messages.h"
#include "kestova/identity_manager.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/storage/user_defaults.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

using gateway::KeyName;

/// A length-delimited field.
QByteArray field(int number, const QByteArray& value) {
    QByteArray bytes(1, static_cast<char>(number << 3 | 2));
    qsizetype length = value.size();
    for (; length >= 0x80; length >>= 7) {
        bytes += static_cast<char>(length | 0x80);
    }
    return bytes + static_cast<char>(length) + value;
}

QByteArray entry(const QByteArray& key, const QByteArray& value) {
    return field(1, key) + field(2, value);
}

QByteArray signature(KeyName key, const QByteArray& content) {
    return field(2, QByteArray::fromStdString(gateway::Keys()[key].sign(content.toStdString())));
}

QidInitResponse initResponseWith(const QByteArray& protocol) {
    return QidInitResponse::pbDeserialize(field(4, protocol.toBase64())).value();
}

TEST(IdentityMessages, RequestsLeaveOutEmptyTexts) {
    const QidInitRequest init{.qidId = u"id"_s, .bizData = u""_s, .metaInfo = u"{}"_s};
    EXPECT_EQ(init.pbSerialize(), field(1, "id") + field(7, "{}"));

    const QidValidateRequest validate{u"id"_s, "data"};
    EXPECT_EQ(validate.pbSerialize(), field(1, "id") + field(2, "data"));
    EXPECT_EQ(validate.toJSON(), uR"({"qidData":"data","qidId":"id"})"_s);
}

TEST(IdentityMessages, EachReplyCarriesItsMapInItsOwnWay) {
    const QByteArrayList entries{entry("a", "1"), entry("empty", ""), field(1, "no value"),
                                 field(2, "no key")};
    QByteArray repeated;
    QByteArray wrapped;
    for (const QByteArray& bytes : entries) {
        repeated += field(5, bytes);
        wrapped += field(1, bytes);
    }
    const QVariantMap expected{{u"a"_s, u"1"_s}, {u"empty"_s, u""_s}};
    EXPECT_EQ(QidInitResponse::pbDeserialize(repeated).value().extParams, expected);
    EXPECT_EQ(QidValidateResponse::pbDeserialize(field(5, wrapped)).value().extParams, expected);

    EXPECT_FALSE(QidInitResponse::pbDeserialize(field(5, "\x0A\x7F")));
    EXPECT_FALSE(QidValidateResponse::pbDeserialize(field(5, field(1, "\x0A\x7F"))));
}

TEST(IdentityMessages, AVerdictAlsoReadsFromJson) {
    const auto verdict = QidValidateResponse::fromJsonString(
        uR"({"validationRetCode": 3002, "productRetCode": "7", "pb_hasNext": true,
             "nextProtocol": "{}", "extParams": {"a": "1"}, "retCodeSub": "c", "retMessageSub": "m"})"_s);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->validationRetCode, QidValidationCode::Restart);
    EXPECT_EQ(verdict->productRetCode, 7);
    EXPECT_TRUE(verdict->pb_hasNext);
    EXPECT_EQ(verdict->nextProtocol + verdict->retCodeSub + verdict->retMessageSub, u"{}cm"_s);
    EXPECT_EQ(verdict->extParams, (QVariantMap{{u"a"_s, u"1"_s}}));
    EXPECT_FALSE(QidValidateResponse::fromJsonString({}));
}

TEST(SignedProtocol, IsCheckedWithTheKeyThatItsEnvironmentNames) {
    const struct {
        const char* ioscfg;
        KeyName signer;
        bool isValid;
    } cases[] = {
        {"{}", KeyName::Online, true},
        {"{}", KeyName::Test, false},
        {R"({"env":2})", KeyName::Test, true},
        {R"({"env":"1"})", KeyName::Test, true},
        {R"({"env":1})", KeyName::Online, false},
        {"not JSON", KeyName::Online, false},
        {"", KeyName::Online, false},
    };
    for (const auto& [ioscfg, signer, isValid] : cases) {
        // Field 5 is unknown to this client, so a re-encoding would not verify.
        const QByteArray content = field(6, ioscfg) + field(5, "for others");
        EXPECT_EQ(initResponseWith(field(1, content) + signature(signer, content)).validSign,
                  isValid)
            << ioscfg;
    }
}

TEST(SignedProtocol, TheContentThatRunsIsTheContentThatWasChecked) {
    const QByteArray genuine = "\x10\x02\x18\x01" + field(6, "{}");
    const QByteArray forged = field(6, R"({"forged":1})");
    const QByteArray sign = signature(KeyName::Online, genuine);

    EXPECT_FALSE(initResponseWith(field(1, genuine) + sign + field(1, forged)).validSign);
    const QidInitResponse response = initResponseWith(field(1, forged) + sign + field(1, genuine));
    EXPECT_TRUE(response.validSign);
    EXPECT_EQ(
        parseJsonObject(response.protocol.value().toUtf8()),
        (QVariantMap{{u"sign"_s, u""_s},
                     {u"content"_s, uR"({"ioscfg":"{}","sampleMode":1,"token":"","type":2})"_s}}));

    for (const QByteArray& broken : {QByteArray(), sign, field(1, "\xFF"), QByteArray("\xFF")}) {
        EXPECT_FALSE(initResponseWith(broken).protocol);
        EXPECT_FALSE(initResponseWith(broken).validSign);
    }
}

TEST(MetaInformation, ListsTheModulesOfBothCaptureFlowsAndOfTheFaceService) {
    EXPECT_EQ(KestovaIdentityManager::getMetaInfo().value(u"bioMetaInfo"_s).toString(),
              u"3.46.0:0,2;JJBBQCRJIICQCQA=;1.2.16.230625103957"_s);
}

TEST(MetaInformation, NamesAStoredKeyOnlyWhileThatIsThere) {
    const auto keyHash = [] { return KestovaIdentityManager::getMetaInfo().value(u"keyHash"_s); };
    UserDefaults::setValue(u"KSVKeyHash"_s, u"hash"_s);
    UserDefaults::setValue(u"KSVC2SPubKey"_s, u"key"_s);
    EXPECT_EQ(keyHash(), u"hash"_s);
    UserDefaults::remove(u"KSVC2SPubKey"_s);
    EXPECT_EQ(keyHash(), u""_s);
}

} // namespace
} // namespace kestova
