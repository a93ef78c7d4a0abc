#include "Backend/SqliteStorage.h"
#include "Server/StorageFaults.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Backend::SqliteStorage;
using Backend::StorageError;

constexpr int Rounds = 20;

// Runs every call on a thread of its own, all let go at once, so that writes wait together and commit in batches.
void AtOnce(const std::vector<std::function<void()>>& calls) {
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (const auto& call : calls) {
        threads.emplace_back([&go, &call] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            call();
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// One write of a round: the document's revision before it (none: no document), the precondition it sends, and
// what it must get.
struct WriteCase {
    const char* name;
    std::optional<int64_t> stored;
    std::optional<int64_t> expected;
    std::optional<int64_t> answer;
};

// Writes that wait together commit together, yet each is answered as if alone: one whose precondition fails writes
// nothing and keeps none of the others from committing, and each that holds gets its own new revision, stored.
TEST(SqliteBatchedWritesTest, WritesAtOnceWithMixedPreconditionsEachGetTheirOwnAnswer) {
    SqliteStorage storage(TestOutput::Folder() / "backend.sqlite3");
    const std::vector<WriteCase> cases = {
        {"the revision it last read", 3, 3, 4},
        {"an earlier revision", 3, 2, std::nullopt},
        {"none yet, but there is one", 1, 0, std::nullopt},
        {"none yet, and there is none", std::nullopt, 0, 1},
        {"a revision of a document that is not there", std::nullopt, 1, std::nullopt},
        {"no precondition", 2, std::nullopt, 3},
    };
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::string> paths;
        for (std::size_t c = 0; c < cases.size(); ++c) {
            // Several writes of each case, each on a document of its own.
            for (int copy = 0; copy < 4; ++copy) {
                const std::string path =
                    "progress/r" + std::to_string(round) + "c" + std::to_string(c) + "-" + std::to_string(copy);
                for (int64_t revision = 1; revision <= cases[c].stored.value_or(0); ++revision) {
                    storage.PutDocument(path, "owner", "before", std::nullopt, 1);
                }
                paths.push_back(path);
            }
        }
        std::vector<std::optional<int64_t>> answers(paths.size());
        std::vector<std::function<void()>> calls;
        for (std::size_t p = 0; p < paths.size(); ++p) {
            calls.emplace_back([&, p] {
                answers[p] = storage.PutDocument(paths[p], "owner", "after " + paths[p], cases[p / 4].expected, 2);
            });
        }
        AtOnce(calls);
        for (std::size_t p = 0; p < paths.size(); ++p) {
            const WriteCase& expected = cases[p / 4];
            SCOPED_TRACE(std::string(expected.name) + ", " + paths[p]);
            EXPECT_EQ(answers[p], expected.answer);
            const std::optional<Backend::StoredDocument> stored = storage.GetDocument(paths[p]);
            ASSERT_EQ(stored.has_value(), expected.answer.has_value() || expected.stored.has_value());
            if (stored) {
                EXPECT_EQ(stored->Revision, expected.answer.value_or(expected.stored.value_or(0)));
                EXPECT_EQ(stored->Bytes, expected.answer ? "after " + paths[p] : std::string("before"));
            }
        }
    }
}

// Conditional writes of one row from many threads at once still count once: one redemption per transaction and
// one new day per player, whichever batch each lands in.
TEST(SqliteBatchedWritesTest, RacingConditionalWritesOfOneRowCountOnce) {
    SqliteStorage storage(TestOutput::Folder() / "backend.sqlite3");
    for (int round = 0; round < Rounds; ++round) {
        const std::string round_ = std::to_string(round);
        std::atomic<int> redeemed = 0;
        std::atomic<int> newDays = 0;
        std::vector<std::function<void()>> calls;
        for (int c = 0; c < 16; ++c) {
            calls.emplace_back([&] {
                if (storage.RedeemStoreTransaction("transaction-" + round_, "player", "product", 1)) {
                    ++redeemed;
                }
                if (storage.ClaimDailyPerk("player-" + round_, 0, 86'400).IsNewDay) {
                    ++newDays;
                }
            });
        }
        AtOnce(calls);
        EXPECT_EQ(redeemed.load(), 1) << "round " << round;
        EXPECT_EQ(newDays.load(), 1) << "round " << round;
    }
}

// A batch whose commit fails fails every write in it with the commit's error, hands out no revision and leaves
// every document as it was; once the disk is back the next writes take the next revisions.
TEST(SqliteBatchedWritesTest, AFailedCommitFailsEveryWriteOfTheBatchAndHandsOutNoRevision) {
    using Failure = Server::FailingDisk::Failure;
    const std::tuple<const char*, Failure, StorageError::Kind> kinds[] = {
        {"a full disk", Failure::Full, StorageError::Kind::Full},
        {"an I/O error", Failure::IoError, StorageError::Kind::Failed},
    };
    Server::FailingDisk disk;
    SqliteStorage storage(TestOutput::Folder() / "backend.sqlite3");
    constexpr int Writers = 12;
    int64_t revision = 0;
    for (int w = 0; w < Writers; ++w) {
        revision = *storage.PutDocument("progress/" + std::to_string(w), "owner", "kept", std::nullopt, 1);
    }
    for (const auto& [name, failure, kind] : kinds) {
        SCOPED_TRACE(name);
        disk.Set(failure);
        std::vector<std::optional<StorageError::Kind>> errors(Writers);
        std::vector<std::optional<int64_t>> answers(Writers);
        std::vector<std::function<void()>> calls;
        for (int w = 0; w < Writers; ++w) {
            calls.emplace_back([&, w] {
                try {
                    // Half with a precondition that holds, half with none.
                    const std::optional<int64_t> expected =
                        w % 2 == 0 ? std::optional<int64_t>(revision) : std::nullopt;
                    answers[w] = storage.PutDocument("progress/" + std::to_string(w), "owner", "lost", expected, 2);
                } catch (const StorageError& error) {
                    errors[w] = error.GetKind();
                }
            });
        }
        AtOnce(calls);
        disk.Set(Failure::None);
        for (int w = 0; w < Writers; ++w) {
            EXPECT_EQ(errors[w], std::optional(kind)) << "writer " << w;
            EXPECT_EQ(answers[w], std::nullopt) << "writer " << w << " was handed a revision";
            const std::optional<Backend::StoredDocument> stored = storage.GetDocument("progress/" + std::to_string(w));
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(stored->Revision, revision);
            EXPECT_EQ(stored->Bytes, "kept");
        }
        for (int w = 0; w < Writers; ++w) {
            EXPECT_EQ(storage.PutDocument("progress/" + std::to_string(w), "owner", "kept", revision, 3),
                      std::optional<int64_t>(revision + 1));
        }
        ++revision;
    }
}

} // namespace
