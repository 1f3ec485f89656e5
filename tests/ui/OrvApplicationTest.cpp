#include "ui/OrvApplication.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace orv {
namespace {

TEST(OrvApplication, ACommandOutOfMemoryEndsWithTheMessageAndTheProgramGoesOn) {
  QString Reported;
  const auto Report = [&](const QString &Message) { Reported = Message; };

  EXPECT_TRUE(DeliverCatchingOutOfMemory([] { return true; }, Report));
  EXPECT_TRUE(Reported.isEmpty());

  EXPECT_FALSE(DeliverCatchingOutOfMemory([]() -> bool { throw std::bad_alloc(); }, Report));
  EXPECT_EQ(Reported, OutOfMemoryMessage());
  EXPECT_TRUE(Reported.startsWith(QString::fromUtf8(u8"メモリが不足しています")));

  // A message that cannot be shown for want of memory still ends only the command.
  EXPECT_FALSE(DeliverCatchingOutOfMemory([]() -> bool { throw std::bad_alloc(); },
                                          [](const QString &) { throw std::bad_alloc(); }));
  // Other failures are not memory and are not hidden behind its message.
  EXPECT_THROW(DeliverCatchingOutOfMemory([]() -> bool { throw std::runtime_error("x"); }, Report),
               std::runtime_error);
}

} // namespace
} // namespace orv
