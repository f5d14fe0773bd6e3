/*
 * Formats the Chinese texts of the progress rows and of a failed download as UTF-16. Numbers are
 * printed as ASCII with std::to_string or snprintf and then widened. Byte counts step by 1024 up
 * to TB, durations show their two largest units, and interrupt reasons map through
 * DownloadInterruptReason to fixed texts, with a numbered fallback.
 */
#include "browser/downloads/download_texts.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Widens each byte to one UTF-16 unit. This keeps the text intact only for ASCII, which is what
// the digits, dots and unit names passed here are.
std::u16string FromAscii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string Number(std::int64_t value)
{
    return FromAscii(std::to_string(value));
}

std::u16string DurationText(std::int64_t seconds)
{
    // Example: 3725 s gives 1 hour and 2 minutes, shown as "1 小时 2 分" with the seconds dropped; 65
    // s gives "1 分 5 秒".
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;
    if (hours > 0)
        return Number(hours) + u" 小时 " + Number(minutes) + u" 分";
    if (minutes > 0)
        return Number(minutes) + u" 分 " + Number(seconds % 60) + u" 秒";
    return Number(seconds) + u" 秒";
}

std::u16string ReasonText(int interruptReason)
{
    using Reason = DownloadInterruptReason;
    // Codes that name no enumerator fall out of the switch to the numbered text: 4 gives "未知错误（代码
    // 4）".
    switch (static_cast<Reason>(interruptReason)) {
    case Reason::FileAccessDenied: return u"没有写入所选文件夹的权限";
    case Reason::FileNoSpace: return u"磁盘空间不足";
    case Reason::FileNameTooLong: return u"文件名太长";
    case Reason::FileTooLarge: return u"文件太大，磁盘无法保存";
    case Reason::FileFailed:
    case Reason::FileTransientError:
    case Reason::FileTooShort:
    case Reason::FileHashMismatch: return u"无法写入文件";
    case Reason::FileVirusInfected:
    case Reason::FileBlocked:
    case Reason::FileSecurityCheckFailed: return u"文件被系统阻止";
    case Reason::NetworkFailed: return u"网络连接中断";
    case Reason::NetworkTimeout: return u"网络超时";
    case Reason::NetworkDisconnected: return u"网络已断开";
    case Reason::NetworkServerDown: return u"服务器已停止响应";
    case Reason::NetworkInvalidRequest: return u"请求无效";
    case Reason::ServerFailed: return u"服务器出错";
    case Reason::ServerBadContent: return u"服务器发送的内容有误";
    case Reason::ServerUnauthorized: return u"服务器拒绝访问（需要登录）";
    case Reason::ServerCertProblem: return u"服务器的证书有问题";
    case Reason::ServerForbidden: return u"服务器禁止访问";
    case Reason::ServerUnreachable: return u"无法连接到服务器";
    case Reason::ServerContentLengthMismatch: return u"服务器发送的数据不完整";
    case Reason::UserCanceled: return u"下载已取消";
    }
    return u"未知错误（代码 " + Number(interruptReason) + u"）";
}

}

std::u16string ByteCountText(std::int64_t bytes)
{
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    // Negative counts show as "0 B".
    if (bytes < 1024)
        return Number(bytes < 0 ? 0 : bytes) + u" B";
    // Example: 1572864 bytes is 1536 KB, which is at least 1024, so it becomes "1.5 MB". Above TB
    // the value stays in TB, so 2^51 bytes shows "2048.0 TB".
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return FromAscii(text);
}

std::u16string TransferredText(std::int64_t received, std::int64_t total)
{
    // A total of zero or less means the size is unknown.
    if (total <= 0)
        return ByteCountText(received);
    return ByteCountText(received) + u" / " + ByteCountText(total);
}

std::u16string SpeedText(double bytesPerSecond)
{
    // The speed is cut to whole bytes, so anything under 1024 B/s reads as "N B/秒".
    return ByteCountText(static_cast<std::int64_t>(bytesPerSecond)) + u"/秒";
}

std::u16string TimeLeftText(std::int64_t received, std::int64_t total, double bytesPerSecond)
{
    // The negated test also catches a NaN speed. More bytes received than the total gives no
    // estimate.
    if (total <= 0 || !(bytesPerSecond > 0) || received > total)
        return u"剩余时间未知";
    // Rounded up: 10 bytes left at 4 B/s is 2.5 s, shown as 3 s, so no time left shows 0 s while
    // bytes remain.
    const auto seconds =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(total - received) / bytesPerSecond));
    return u"剩余 " + DurationText(seconds);
}

std::u16string DownloadFailureText(const std::u16string& fileName, int interruptReason)
{
    return u"文件“" + fileName + u"”下载失败：" + ReasonText(interruptReason) + u"。";
}
