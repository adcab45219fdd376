// libFuzzer target over everything a server reply goes through once it has arrived: the
// Content-Type and its character set, the raw reply text, the strict JSON reading, and the
// records of the sign-in, branch list and price lookup. Any input must end in a value or an
// ApiFailure; the sanitizers catch the rest.
//
// Input layout: the first line is the Content-Type header (a line "-" for none), the rest is
// the body.
#include "api/api_failure.h"
#include "api/branch/branch_record.h"
#include "api/item/item_record.h"
#include "api/reply_text.h"
#include "api/sign_in/sign_in_reply.h"
#include "log/log_quote.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

template <typename Read> void expectValueOrFailure(Read read)
{
    try {
        read();
    } catch (const ApiFailure &) {
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        broken("a failure other than ApiFailure escaped");
    }
}

void readRecords(nlohmann::ordered_json &json)
{
    const auto data = json.is_object() ? json.find("data") : json.end();
    if (data == json.end())
        return;
    if (data->is_object()) {
        expectValueOrFailure([&] { ItemRecord::fromJson(*data); });
        expectValueOrFailure([&] { readSignInData(json); });
    }
    if (data->is_array()) {
        for (const auto &element : *data) {
            if (element.is_object())
                expectValueOrFailure([&] { BranchRecord::fromJson(element); });
        }
    }
    const QString masked = maskedSignInReply(json);
    if (masked.size() > 4096 + 64)
        broken("a log line longer than its quote limit");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    ApiReply reply;
    const QByteArray header = newline < 0 ? input : input.left(newline);
    if (header != "-")
        reply.contentType = header;
    reply.body = newline < 0 ? QByteArray() : input.mid(newline + 1);

    if (reply.contentType)
        expectValueOrFailure([&] { mediaTypeCharset(*reply.contentType); });
    expectValueOrFailure([&] {
        const QString text = rawReplyText(reply);
        if (quotedForLog(text).size() > 4096 + 64)
            broken("a quoted reply longer than its limit");
    });
    bool valid = !firstInvalidUtf8(reply.body).has_value();
    expectValueOrFailure([&] {
        if (valid && decodeUtf8Strict(reply.body).toUtf8() != reply.body)
            broken("strict UTF-8 does not round-trip");
    });
    expectValueOrFailure([&] {
        nlohmann::ordered_json json = readApiReply(reply);
        if (!valid)
            broken("ill-formed UTF-8 read as JSON");
        readRecords(json);
    });
    return 0;
}
