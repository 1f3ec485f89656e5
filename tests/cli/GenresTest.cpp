// orv genres over the bundled demo and over folders that are not an installation or scenario.

#include "core/platform/AppInfo.h"
#include "support/OrvRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orv::test::Orv;
using orv::test::TOrvRun;

// Runs `orv genres` through Orv and checks the exit code, standard output and standard error that
// come back. The cases share the demo folder in kDemo, passing its SRC subfolder as --src and its
// Scenario subfolder as --game. One case reads the JSON form with the scenario merged in, one the
// tab-separated form of the installation alone, and a table covers refused folders and command
// lines. The expected captions, ids and counts mirror the demo data, so a change to that data has
// to be repeated here.
const QString kDemo = QString::fromUtf8(orv::BundledDemoDir());

// A value that is not an array gives an empty list and an element that is not a number gives 0, so
// a missing key shows up as a mismatch in the comparison.
QList<int> Ints(const QJsonValue &v) {
  QList<int> out;
  for (const auto &x : v.toArray()) {
    out << x.toInt();
  }
  return out;
}

TEST(OrvGenres, DemoInstallationAndScenarioAsJson) {
  const TOrvRun r = Orv({QStringLiteral("genres"), QStringLiteral("--json"),
                         QStringLiteral("--src"), kDemo + QStringLiteral("/SRC"),
                         QStringLiteral("--game"), kDemo + QStringLiteral("/Scenario")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QJsonArray genres =
      QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("genres")].toArray();
  // The checks below read rows by index up to 11, so a wrong count ends the test here.
  ASSERT_EQ(genres.size(), 12);
  QStringList captions;
  for (const auto &g : genres) {
    captions << g.toObject()[QStringLiteral("caption")].toString();
  }
  EXPECT_EQ(captions,
            (QStringList{QStringLiteral("平地"), QStringLiteral("森林"), QStringLiteral("山"),
                         QStringLiteral("水"), QStringLiteral("深海"), QStringLiteral("街道"),
                         QStringLiteral("城壁"), QStringLiteral("建物"), QStringLiteral("宇宙"),
                         QStringLiteral("月面"), QStringLiteral("境界"), QStringLiteral("溶岩")}));
  // The renamed road keeps the installation's place; the scenario's genre comes last.
  EXPECT_EQ(genres[5].toObject()[QStringLiteral("id")].toInt(), 5);
  EXPECT_EQ(genres[5].toObject()[QStringLiteral("file")].toString(), QStringLiteral("road"));
  const QJsonObject plain = genres[0].toObject();
  EXPECT_EQ(Ints(plain[QStringLiteral("numeric")]), (QList<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Ints(plain[QStringLiteral("local")]), (QList<int>{100, 101}));
  EXPECT_EQ(Ints(plain[QStringLiteral("custom")]), (QList<int>{0, 1, 4, 10000, 2, 5, 3, 1}));
  EXPECT_EQ(Ints(genres[3].toObject()[QStringLiteral("numeric")]), (QList<int>{-1, -2, 0, 1}));
  EXPECT_FALSE(genres[9].toObject()[QStringLiteral("visible")].toBool());  // no chips
  EXPECT_FALSE(genres[10].toObject()[QStringLiteral("visible")].toBool()); // "エディタ非表示"
  EXPECT_TRUE(genres[11].toObject()[QStringLiteral("visible")].toBool());
  // Position and id differ for the scenario's genre: row 11 carries id 20, so an index cannot
  // stand in for an id.
  EXPECT_EQ(genres[11].toObject()[QStringLiteral("id")].toInt(), 20);
  EXPECT_EQ(Ints(genres[11].toObject()[QStringLiteral("local")]), (QList<int>{0, 1, 2}));
  EXPECT_TRUE(genres[11].toObject()[QStringLiteral("numeric")].toArray().isEmpty());
}

TEST(OrvGenres, PlainOutputOneGenrePerLine) {
  const TOrvRun r =
      Orv({QStringLiteral("genres"), QStringLiteral("--src"), kDemo + QStringLiteral("/SRC")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Without --game there are 11 rows rather than 12, and row 5 still reads 道路 where the JSON case
  // expects 街道.
  ASSERT_EQ(lines.size(), 11);
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("5\t道路\troad\tvisible\t")))
      << lines[5].toStdString();
  EXPECT_TRUE(lines[10].startsWith(QStringLiteral("10\t境界\tborder\thidden\t")));
}

TEST(OrvGenres, FoldersThatAreNotAnInstallationOrScenario) {
  QTemporaryDir empty;
  struct Case {
    QStringList args;
    int code;
  };
  // Code 1 stands for a folder that is refused, code 2 for a faulty command line: no --src, a
  // stray argument, an unknown option. Rows two and three keep a valid --src so that --game alone
  // causes the failure.
  const Case cases[] = {
      {{QStringLiteral("genres"), QStringLiteral("--src"), empty.path()}, 1},
      {{QStringLiteral("genres"), QStringLiteral("--src"), kDemo + QStringLiteral("/SRC"),
        QStringLiteral("--game"), empty.path()},
       1},
      {{QStringLiteral("genres"), QStringLiteral("--src"), kDemo + QStringLiteral("/SRC"),
        QStringLiteral("--game"), kDemo + QStringLiteral("/SRC/Bitmap")},
       1},
      {{QStringLiteral("genres")}, 2},
      {{QStringLiteral("genres"), QStringLiteral("--src"), kDemo + QStringLiteral("/SRC"),
        QStringLiteral("extra")},
       2},
      {{QStringLiteral("genres"), QStringLiteral("--bogus")}, 2},
  };
  for (const auto &c : cases) {
    const TOrvRun r = Orv(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("orv: "))) << r.err.toStdString();
  }
}

} // namespace
