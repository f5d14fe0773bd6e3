/*
 * Checks the Chinese texts shown while a file downloads and when it fails, and the rolling speed
 * that feeds them. Each progress case passes one set of byte counts and one speed through
 * TransferredText, SpeedText and TimeLeftText. Each failure case pairs a reason code with the
 * sentence that names the file. DownloadRate takes samples of elapsed milliseconds and bytes
 * received so far, and BytesPerSecond reads the speed over the last seconds only.
 */
#include "browser/downloads/download_texts.h"

#include <gtest/gtest.h>

#include "browser/downloads/download_rate.h"

namespace {

struct ProgressCase {
    // Bytes received so far. A total of -1 means the size is unknown, and then only the received
    // amount is shown.
    std::int64_t received;
    std::int64_t total;
    // Bytes per second, as DownloadRate::BytesPerSecond gives it.
    double speed;
    const char16_t* transferred;
    const char16_t* speedText;
    const char16_t* timeLeft;
};

class DownloadTextsTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(DownloadTextsTest, ShowsBytesSpeedAndTimeLeft)
{
    const ProgressCase& c = GetParam();
    EXPECT_EQ(TransferredText(c.received, c.total), c.transferred);
    EXPECT_EQ(SpeedText(c.speed), c.speedText);
    EXPECT_EQ(TimeLeftText(c.received, c.total, c.speed), c.timeLeft);
}

// Time left rounds up to whole seconds: 1536 of 10240 bytes at 1024 B/s leaves 8704 bytes, which
// is 8.5 s and shows as 9. Longer spans change units: 50 MB at 400 KB/s is 128 s, shown as "2 分 8
// 秒"; 5 GB at 1 MB/s is 5120 s, shown as hours and minutes only. Zero speed, an unknown total or
// more received than announced all give the unknown-time text.
const ProgressCase kCases[] = {
    {0, 0, 0, u"0 B", u"0 B/秒", u"剩余时间未知"},
    {512, -1, 100, u"512 B", u"100 B/秒", u"剩余时间未知"},
    {1536, 10240, 1024, u"1.5 KB / 10.0 KB", u"1.0 KB/秒", u"剩余 9 秒"},
    {3 * 1048576, 50 * 1048576, 5 * 1048576, u"3.0 MB / 50.0 MB", u"5.0 MB/秒", u"剩余 10 秒"},
    {0, 50 * 1048576, 400 * 1024, u"0 B / 50.0 MB", u"400.0 KB/秒", u"剩余 2 分 8 秒"},
    {0, 5LL * 1073741824, 1048576, u"0 B / 5.0 GB", u"1.0 MB/秒", u"剩余 1 小时 25 分"},
    {100, 1000, 0, u"100 B / 1000 B", u"0 B/秒", u"剩余时间未知"},
    // The server sent more than it announced.
    {2000, 1000, 100, u"2.0 KB / 1000 B", u"100 B/秒", u"剩余时间未知"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloadTextsTest, testing::ValuesIn(kCases));

struct FailureCase {
    int reason;
    const char16_t* text;
};

class DownloadFailureTextTest : public testing::TestWithParam<FailureCase> {};

TEST_P(DownloadFailureTextTest, NamesTheFileAndTheReason)
{
    // Each known reason code has its own sentence; a code without one, such as 99, is shown in the
    // sentence as a number.
    EXPECT_EQ(DownloadFailureText(u"月报.xls", GetParam().reason), GetParam().text);
}

const FailureCase kFailureCases[] = {
    {20, u"文件“月报.xls”下载失败：网络连接中断。"},
    {3, u"文件“月报.xls”下载失败：磁盘空间不足。"},
    {2, u"文件“月报.xls”下载失败：没有写入所选文件夹的权限。"},
    {30, u"文件“月报.xls”下载失败：服务器出错。"},
    {36, u"文件“月报.xls”下载失败：服务器禁止访问。"},
    {38, u"文件“月报.xls”下载失败：服务器发送的数据不完整。"},
    {99, u"文件“月报.xls”下载失败：未知错误（代码 99）。"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFailureTextTest, testing::ValuesIn(kFailureCases));

TEST(DownloadRateTest, FollowsTheLastSecondsOnly)
{
    DownloadRate rate;
    // With no sample, or with a single one, there is no interval and the speed is 0.
    EXPECT_EQ(rate.BytesPerSecond(), 0);
    rate.AddSample(0, 0);
    EXPECT_EQ(rate.BytesPerSecond(), 0);
    // Fast at first, then slow: after the window only the slow part counts.
    rate.AddSample(1000, 10000);
    // 10000 bytes over the first 1000 ms give 10000 B/s.
    EXPECT_DOUBLE_EQ(rate.BytesPerSecond(), 10000);
    // Nine more seconds at 100 bytes each push the fast first second out of the window, so the
    // speed reads 100.
    for (int second = 2; second <= 10; ++second)
        rate.AddSample(second * 1000, 10000 + (second - 1) * 100);
    EXPECT_DOUBLE_EQ(rate.BytesPerSecond(), 100);
}

TEST(DownloadRateTest, NothingArrivingIsNoSpeed)
{
    DownloadRate rate;
    rate.AddSample(0, 500);
    rate.AddSample(5000, 500);
    // The byte count stays at 500 across five seconds, so the speed is 0.
    EXPECT_EQ(rate.BytesPerSecond(), 0);
}

}
