// orv genres over the bundled demo and over folders that are not an installation or scenario.

#include "support/OrvRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orv::test::Orv;
using orv::test::TOrvRun;

const QString kDemo = QStringLiteral(ORV_DEMO_DIR);

QList<int> Ints(const QJsonValue &v) {
  QList<int> out;
  for (const auto &x : v.toArray()) {
    out << x.toInt();
  }
  return out;
}

TEST(OrvGenres, DemoInstallationAndScenarioAsJson) {
  const TOrvRun r =
      Orv({"genres", "--json", "--src", kDemo + "/SRC", "--game", kDemo + "/Scenario"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QJsonArray genres = QJsonDocument::fromJson(r.out.toUtf8()).object()["genres"].toArray();
  ASSERT_EQ(genres.size(), 12);
  QStringList captions;
  for (const auto &g : genres) {
    captions << g.toObject()["caption"].toString();
  }
  EXPECT_EQ(captions, (QStringList{"平地", "森林", "山", "水", "深海", "街道", "城壁", "建物",
                                   "宇宙", "月面", "境界", "溶岩"}));
  // The renamed road keeps the installation's place; the scenario's genre comes last.
  EXPECT_EQ(genres[5].toObject()["id"].toInt(), 5);
  EXPECT_EQ(genres[5].toObject()["file"].toString(), "road");
  const QJsonObject plain = genres[0].toObject();
  EXPECT_EQ(Ints(plain["numeric"]), (QList<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Ints(plain["local"]), (QList<int>{100, 101}));
  EXPECT_EQ(Ints(plain["custom"]), (QList<int>{0, 1, 4, 10000, 2, 5, 3, 1}));
  EXPECT_EQ(Ints(genres[3].toObject()["numeric"]), (QList<int>{-1, -2, 0, 1}));
  EXPECT_FALSE(genres[9].toObject()["visible"].toBool());  // no chips
  EXPECT_FALSE(genres[10].toObject()["visible"].toBool()); // "エディタ非表示"
  EXPECT_TRUE(genres[11].toObject()["visible"].toBool());
  EXPECT_EQ(genres[11].toObject()["id"].toInt(), 20);
  EXPECT_EQ(Ints(genres[11].toObject()["local"]), (QList<int>{0, 1, 2}));
  EXPECT_TRUE(genres[11].toObject()["numeric"].toArray().isEmpty());
}

TEST(OrvGenres, PlainOutputOneGenrePerLine) {
  const TOrvRun r = Orv({"genres", "--src", kDemo + "/SRC"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 11);
  EXPECT_TRUE(lines[5].startsWith("5\t道路\troad\tvisible\t")) << lines[5].toStdString();
  EXPECT_TRUE(lines[10].startsWith("10\t境界\tborder\thidden\t"));
}

TEST(OrvGenres, FoldersThatAreNotAnInstallationOrScenario) {
  QTemporaryDir empty;
  struct Case {
    QStringList args;
    int code;
  };
  const Case cases[] = {
      {{"genres", "--src", empty.path()}, 1},
      {{"genres", "--src", kDemo + "/SRC", "--game", empty.path()}, 1},
      {{"genres", "--src", kDemo + "/SRC", "--game", kDemo + "/SRC/Bitmap"}, 1},
      {{"genres"}, 2},
      {{"genres", "--src", kDemo + "/SRC", "extra"}, 2},
      {{"genres", "--bogus"}, 2},
  };
  for (const auto &c : cases) {
    const TOrvRun r = Orv(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith("orv: ")) << r.err.toStdString();
  }
}

} // namespace
