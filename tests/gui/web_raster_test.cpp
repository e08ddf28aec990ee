// GeoTIFFs on a web server, served by the test itself on 127.0.0.1: through
// every way in a raster draws as the same file read from disk, fetching only
// part of it, with no credentials sent whatever the environment holds; a
// server that fails, stalls, cannot send parts of a file or redirects to
// another scheme gives a message and the data shown stays.
#include <cmath>
#include <memory>

#include <QTemporaryDir>

#include "formats/rasterlevels.h"
#include "formats/rastermodule.h"
#include "input/addressdialog.h"
#include "loaders.h"
#include "scene/finaldetail.h"
#include "support/rangeserver.h"
#include "support/rasterwriter.h"

namespace {

enum class Way { kCommandLine, kDrop, kMenu };

// Chooses action from the picture's context menu: as an event, so that its
// error is shown as the user would see it.
void Choose(QAction* action) {
  QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
  QCoreApplication::processEvents();
}

struct WebCase {
  const char* name;
  RangeServer::Answer answer;
  Way way;
  // The start of the message shown after the address; empty: it loads.
  const char* message;
};
void PrintTo(const WebCase& c, std::ostream* os) {
  *os << c.name;
}

using A = RangeServer::Answer;
const WebCase kCases[] = {
    {"command line", A::kFile, Way::kCommandLine, ""},
    {"dropped link", A::kFile, Way::kDrop, ""},
    {"Open URL", A::kFile, Way::kMenu, ""},
    {"missing", A::kMissing, Way::kCommandLine, " を読めません: サーバーの応答が HTTP 404 です"},
    {"redirect to ftp", A::kRedirect, Way::kDrop,
     " を読めません: http と https 以外への転送には従いません"},
    {"stalls", A::kStall, Way::kMenu, " を読めません: 1 秒待ってもサーバーから届きません"},
    {"no ranges", A::kNoRanges, Way::kCommandLine, " を読めません: サーバーが範囲要求に応じません"},
};

// Credentials everywhere GDAL's and libcurl's own HTTP would find them, and
// a proxy.
class HostileEnvironment {
 public:
  explicit HostileEnvironment(const QTemporaryDir& home) {
    QFile netrc(home.filePath(QStringLiteral(".netrc")));
    EXPECT_TRUE(netrc.open(QIODevice::WriteOnly));
    netrc.write("machine 127.0.0.1 login someone password secret\n");
    Set("HOME", home.path().toUtf8());
    Set("GDAL_HTTP_USERPWD", "someone:secret");
    Set("GDAL_HTTP_HEADERS", "X-Secret: 1");
    Set("GDAL_HTTP_COOKIE", "session=secret");
    Set("GDAL_HTTP_NETRC", "YES");
    // A proxy that is not there: this machine is reached without one.
    Set("http_proxy", "http://someone:secret@127.0.0.1:1");
  }
  ~HostileEnvironment() {
    for (const auto& [name, value] : saved) {
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
    }
  }
  HostileEnvironment(const HostileEnvironment&) = delete;
  HostileEnvironment& operator=(const HostileEnvironment&) = delete;

 private:
  void Set(const char* name, const QByteArray& value) {
    saved.emplace_back(name, qEnvironmentVariableIsSet(name)
                                 ? std::optional<QByteArray>(qgetenv(name))
                                 : std::nullopt);
    qputenv(name, value);
  }
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
};

class WebRasters : public Ways, public testing::WithParamInterface<WebCase> {
 protected:
  void SetUp() override {
    Ways::SetUp();
    previousAsker = TAddressDialog::SetAsker([this](const TAddressDialog&) { return typed; });
    RasterContent s;
    s.type = 6;  // Float32
    s.columns = s.rows = 1024;
    s.value = [](int c, int r, int) { return 300.0 * std::sin(0.37 * c) * std::cos(0.23 * r) + c; };
    s.options = {"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64", "COMPRESS=DEFLATE"};
    s.overviews = {2, 4, 8, 16};
    s.statistics = true;
    local = dir.filePath(QStringLiteral("served.tif"));
    ASSERT_TRUE(WriteRaster(local, s));
    server = std::make_unique<RangeServer>(local.toStdString());
  }
  void TearDown() override {
    TAddressDialog::SetAsker(previousAsker);
    Ways::TearDown();
  }
  void Open(Way way, const QString& address) {
    switch (way) {
      case Way::kCommandLine:
        StartWith({address});
        break;
      case Way::kDrop:
        EXPECT_TRUE(DropUrl(root, QUrl(address)));
        break;
      case Way::kMenu:
        typed = address;
        Choose(root.ui.ActionOpenAddress);
        break;
    }
  }
  // The final picture of the raster shown.
  QImage FinalPicture() {
    DrawFinalDetail(graph, status.surface);
    return graph.Picture();
  }

  QString local;
  std::unique_ptr<RangeServer> server;
  std::optional<QString> typed;
  TAddressDialog::Asker previousAsker;
  // Held at levels from the smallest size on, in tiles of 64.
  const ScopedLevelSizes levels{[] {
    LevelSizes sizes;
    sizes.wholeCells = 0;
    sizes.handCells = 64 * 64;
    sizes.tileSide = 64;
    return sizes;
  }()};
  const ScopedWebLimits limits{{1, 1}};
};

TEST_P(WebRasters, LoadOrMessage) {
  const WebCase& c = GetParam();
  Drop(local);
  ASSERT_NE(status.surface.LevelsOfDetail(), nullptr);
  const QImage fromDisk = FinalPicture();
  PutKnownData();
  const PlotState before = Snapshot();

  // The redirect goes to an FTP address at a port of ours, to see whether
  // anything connects there.
  RangeServer elsewhere(local.toStdString());
  server->SetAnswer(c.answer, "ftp://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/x.tif");
  const QString address = QString::fromStdString(server->Url("dem/served.tif?v=1"));
  QTemporaryDir home;
  {
    const HostileEnvironment environment(home);
    Open(c.way, address);
    EXPECT_TRUE(*c.message || SamePicture(FinalPicture(), fromDisk));
  }
  const std::string want = *c.message ? address.toStdString() + c.message + "." : "";
  EXPECT_EQ(messages, *c.message ? std::vector<std::string>{want} : std::vector<std::string>{});
  if (*c.message) {
    ExpectUnchanged(before);
  } else {
    // The header and the coarse levels the picture draws: the finest, three
    // quarters of the file, is not read.
    EXPECT_GT(server->BodyBytesSent(), 0u);
    EXPECT_LT(server->BodyBytesSent(), QFileInfo(local).size() / 4);
  }
  EXPECT_EQ(elsewhere.Connections(), 0u);
  for (const std::string& head : server->RequestHeads()) {
    for (const char* secret : {"Authorization", "X-Secret", "Cookie", "secret"})
      EXPECT_EQ(head.find(secret), std::string::npos) << head;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, WebRasters, testing::ValuesIn(kCases));

// Addresses of other schemes are refused where they are typed, before
// anything is reached.
TEST_F(Ways, OnlyWebAddressesAreOpened) {
  const CommandLineOutcome outcome = ReadCommandLine({"cubiscope", "ftp://127.0.0.1/heights.tif"});
  ASSERT_EQ(outcome.exitCode, 2);
  EXPECT_TRUE(outcome.text.startsWith(
      "Only http:// and https:// addresses can be opened: ftp://127.0.0.1/heights.tif"));
  const auto previous = TAddressDialog::SetAsker(
      [](const TAddressDialog&) { return QStringLiteral(" file:///etc/hostname "); });
  Choose(root.ui.ActionOpenAddress);
  TAddressDialog::SetAsker(previous);
  EXPECT_EQ(messages,
            std::vector<std::string>{
                "http:// か https:// で始まるアドレスだけを開けます: file:///etc/hostname."});
}

}  // namespace
