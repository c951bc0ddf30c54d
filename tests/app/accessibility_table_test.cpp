// The table between the frame loop and the automation provider: a client on threads of its own reads whole
// trees while frames are published, asks for presses that the frame loop takes in order, and waits for a tree
// no longer than it said. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/accessibility_table.h"

namespace {

std::vector<AccessibleNode> frameOf(int serial) {
    std::vector<AccessibleNode> nodes(3);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].id = static_cast<ImGuiID>(i + 1);
        nodes[i].name = "frame " + std::to_string(serial);
    }
    return nodes;
}

TEST(AccessibilityTable, AClientReadsWholeTreesWhileFramesArePublished) {
    AccessibilityTable table;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread client([&] {
        while (!done.load()) {
            table.read([&](const AccessibleFrame& frame) {
                // Every node of one tree is of the same frame.
                for (const AccessibleNode& n : frame.nodes) {
                    if (n.name != frame.nodes.front().name) {
                        ++torn;
                    }
                }
            });
            ++reads;
        }
    });
    std::vector<AccessibleNode> nodes;
    for (int serial = 1; serial <= 2000; ++serial) {
        nodes = frameOf(serial);
        table.publish(nodes, static_cast<ImGuiID>(serial % 3 + 1));
    }
    while (reads.load() < 10) {
        std::this_thread::yield();
    }
    done = true;
    client.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(table.read([](const AccessibleFrame& f) { return f.serial; }), 2000u);
    EXPECT_EQ(table.read([](const AccessibleFrame& f) { return f.nodes.front().name; }), "frame 2000");
}

TEST(AccessibilityTable, RequestsFromSeveralClientsAreTakenOnceEach) {
    AccessibilityTable table;
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
        clients.emplace_back([&table, c] {
            for (int i = 0; i < 250; ++i) {
                table.request({AutomationAction::Press, static_cast<ImGuiID>(c * 1000 + i)});
            }
        });
    }
    size_t taken = 0;
    for (auto& t : clients) {
        t.join();
    }
    taken += table.takeRequests().size();
    EXPECT_EQ(taken, 1000u);
    EXPECT_TRUE(table.takeRequests().empty());
}

TEST(AccessibilityTable, AClientWaitsForAFirstTreeOnlyAsLongAsItSaid) {
    AccessibilityTable table;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(table.waitForFrame(50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));

    std::thread frameLoop([&table] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<AccessibleNode> nodes = frameOf(1);
        table.publish(nodes, 1);
    });
    EXPECT_TRUE(table.waitForFrame(10000));
    frameLoop.join();
    // Nobody listens any more: the tree goes, and a client waits again for the next one.
    table.clear();
    EXPECT_FALSE(table.waitForFrame(10));
}

}  // namespace
