/*
 * Checks that the two count functions give the current lengths of the upload and reply queues as
 * decimal text, each from its own queue.
 */
#include <gtest/gtest.h>

#include "server/status/QueueCounts.h"
#include "tests/link/LinkFixture.h"

namespace velmora {
namespace {

TEST(QueueCounts, AreTheQueueLengthsAsText) {
    test::LinkBox box;
    EXPECT_EQ(DammiNumeroCallInvio(box.context), "0");
    EXPECT_EQ(DammiNumeroCallRicevi(box.context), "0");

    for (int i = 0; i < 3; ++i) {
        box.context.UploadQueue->Append("recording");
    }
    // An empty reply is still an entry and is counted.
    box.context.ReplyQueue->Append("");
    EXPECT_EQ(DammiNumeroCallInvio(box.context), "3");
    EXPECT_EQ(DammiNumeroCallRicevi(box.context), "1");
}

}  // namespace
}  // namespace velmora
