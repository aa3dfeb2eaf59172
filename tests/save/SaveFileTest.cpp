// Saving from the Qt side: the new bytes replace the old file whole, and every failure (no
// file can be made, the filler gives up, the disk fills up before the last bytes reach it) is
// reported and leaves the old file as it was, with no temporary file beside it.
#include "save/SaveFile.h"

#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/PlantedTargets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kit {
namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QFile old(Path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kOld);
    }

    QString Path() const { return folder_.filePath(QStringLiteral("saved.dat")); }
    QByteArray Saved() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList Names() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }

    static inline const QByteArray kOld = "the old file";
    QTemporaryDir folder_;
};

TEST_F(SaveFileTest, ReplacesTheOldFileWhole) {
    const QByteArray bytes(100000, 'x'); // more than Qt's write buffer holds
    QString error;
    EXPECT_TRUE(SaveFileAtomically(Path(), bytes, &error)) << error.toStdString();
    EXPECT_EQ(Saved(), bytes);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("saved.dat")});
}

TEST_F(SaveFileTest, EveryFailureIsReportedAndKeepsTheOldFile) {
    const QByteArray small("a few bytes more than the limit"); // all of it stays in Qt's write buffer
    const struct {
        const char* name;
        std::function<bool(QString&)> save;
    } cases[] = {
        {"no folder",
         [&](QString& error) {
             return SaveFileAtomically(folder_.filePath(QStringLiteral("missing/saved.dat")), small, &error);
         }},
        {"filler gives up",
         [&](QString& error) {
             const auto giveUpHalfWay = [](QIODevice& device) {
                 device.write("half");
                 return false;
             };
             return SaveFileAtomically(Path(), giveUpHalfWay, &error);
         }},
        {"disk fills in the last flush",
         [&](QString& error) {
             const test::FileSizeLimit limit(4);
             return limit.Ok() && SaveFileAtomically(Path(), small, &error);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(c.save(error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Saved(), kOld);
        EXPECT_EQ(Names(), QStringList{QStringLiteral("saved.dat")}) << "no temporary file left";
    }
}

// The windows' Save through a link: followed, and the link stays, except where the kernel would
// not follow it (another user's link or FIFO in a shared folder), which fails with the reason.
TEST(SaveFileLinks, FollowsALinkOnlyWhereTheKernelWould) {
    namespace fs = std::filesystem;
    if (const std::string why = test::PlantingFolders::SkipReason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    for (const test::PlantedCase& c : test::PlantedCases()) {
        SCOPED_TRACE(c.what);
        const test::PlantingFolders folders;
        const std::string target = c.plant(folders, ".dat");
        const fs::file_type planted = fs::symlink_status(target).type();
        const auto folderEntries = std::distance(fs::directory_iterator(fs::path(target).parent_path()), {});

        QString error;
        const bool saved = SaveFileAtomically(QFile::decodeName(target.c_str()), QByteArray("saved"), &error);

        EXPECT_EQ(fs::symlink_status(target).type(), planted) << "the link or FIFO stays";
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(target).parent_path()), {}), folderEntries)
            << "no temporary file left";
        EXPECT_EQ(saved, !c.refused) << error.toStdString();
        EXPECT_EQ(test::ReadBytes(folders.Victim()), c.refused ? test::PlantingFolders::kVictimBytes : "saved");
        if (c.refused) {
            EXPECT_TRUE(error.contains(QStringLiteral("another user"))) << error.toStdString();
        }
    }
}

TEST(WriteAndFlush, AFullDiskIsAFailureNotAShortFile) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(WriteAndFlush(file, "written"));
    const test::FileSizeLimit limit(10);
    ASSERT_TRUE(limit.Ok());
    EXPECT_FALSE(WriteAndFlush(file, "past the limit"));
}

} // namespace
} // namespace kit
