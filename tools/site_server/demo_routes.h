#pragma once

#include <httplib.h>

// Routes behind the demo pages of downloads and sign-in:
//
//   GET /demo-files/slow.bin     20 MB at about a megabyte a second
//   GET /demo-files/broken.bin   announces 2 MB and drops the connection halfway
//   GET /demo-files/sign-in      a page behind HTTP Basic sign-in, realm "演示站点",
//                                user "demo", password "demo"
//   GET /demo-files/contract.xls 房屋合同.xls, its name sent as raw GBK bytes as older servers do
//   GET /demo-files/old-system   a page written in GBK that links to that file
//   POST /demo-files/form        shows the fields of the form it receives, the name in its title
//   GET /demo-files/draft?name=  takes the name field's draft as it changes (with --log-requests, logged)
void InstallDemoRoutes(httplib::Server& server);
