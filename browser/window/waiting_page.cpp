/*
 * Builds self-contained HTML pages from one centred template, filled either with the application
 * icon and a connecting message or with nothing. The icon is embedded as a base64 PNG data URI,
 * and the favicon link points at an empty data URI, so neither page fetches anything.
 */
#include "browser/window/waiting_page.h"

#include <QBuffer>
#include <QPixmap>

#include "res/app_icon.h"

namespace {

constexpr int kIconPixels = 64;

// A data: URI, so that showing the page asks nothing of any server.
QString IconDataUri()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Renders the icon at 64 by 64 pixels, the size the page's CSS gives the img.
    AppIcon().pixmap(kIconPixels, kIconPixels).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString PageHtml(const QString& body)
{
    // %1 takes the body as it is, unescaped, so callers pass markup.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
               "<title>栖澜浏览器</title><link rel=\"icon\" href=\"data:,\"><style>"
               "html,body{height:100%;margin:0;background:#fff}"
               "body{display:flex;flex-direction:column;align-items:center;justify-content:center;"
               "font:16px sans-serif;color:#555}"
               "img{width:64px;height:64px;margin-bottom:16px}"
               "</style></head><body>%1</body></html>")
        .arg(body);
}

}

QString WaitingPageHtml()
{
    // The base64 text and the data prefix contain no quote, so the URI cannot end the src
    // attribute early.
    return PageHtml(QStringLiteral("<img alt=\"\" src=\"%1\"><div>正在连接服务器…</div>").arg(IconDataUri()));
}

QString BlankPageHtml()
{
    return PageHtml(QString());
}
