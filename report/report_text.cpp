/*
 * Form-encodes launcher values into the device report body and the start query, and joins a host,
 * port and path into a plain http site address. Every value goes through FormEncode, which keeps
 * ASCII letters, digits and "*-._" and passes the rest to PercentEncode together with '+'.
 */
#include "report/report_text.h"

#include "platform/percent_encoding.h"

namespace {

bool StaysAsIs(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' ||
           byte == '_';
}

}

// Only the value is encoded here, so a '&' or '=' inside a value cannot split a field.
std::string FormEncode(const std::string& bytes)
{
    return PercentEncode(bytes, StaysAsIs, '+');
}

std::string ComposeReportBody(const ReportValues& values)
{
    // Field names and their order are fixed literals; only the values come from the caller.
    return "id=" + FormEncode(values.id) + "&pid=" + FormEncode(values.pid) +
           "&d=" + FormEncode(values.d) + "&cpu=" + FormEncode(values.cpu) +
           "&MixedMACs=" + FormEncode(values.mixedMacs) +
           "&WinAccount=" + FormEncode(values.winAccount) +
           "&WinDomain=" + FormEncode(values.winDomain);
}

std::string ComposeStartQuery(const std::string& id, const std::string& pid,
                              const std::string& cpu)
{
    // The version field is a fixed literal, and the other three values are form-encoded.
    return "version=1.20140927&id=" + FormEncode(id) + "&pid=" + FormEncode(pid) +
           "&cpu=" + FormEncode(cpu);
}

std::u16string ComposeSiteAddress(const std::u16string& host, const std::u16string& port,
                                  const std::u16string& path)
{
    return u"http://" + host + u":" + port + path;
}
