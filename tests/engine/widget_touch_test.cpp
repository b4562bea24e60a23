// Who takes a touch: menus, control buttons and scroll views, by priority, state, visibility and clipping.
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"
#include "scene_fixture.h"

namespace scenetest {
namespace {

// Adds two plain pictures, red for a normal state and blue for a pressed one, and handlers that
// record whether a touch got as far as their priority.
class WidgetTouchTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        red = SpriteFrame::whole(picture("red.png", 40, 40, {kRed}));
        blue = SpriteFrame::whole(picture("blue.png", 40, 40, {kBlue}));
    }

    // A handler on a node of its own, at a priority.
    Witness& witness(int priority, bool claim = true) {
        auto node = Node::create();
        scene->addChild(node);
        // Each witness is allocated on its own, so the references handed out stay valid when the
        // vector grows.
        witnesses_.push_back(std::make_unique<Witness>());
        node->setTouchHandler(priority, true, witnesses_.back()->handler(claim));
        return *witnesses_.back();
    }

    Ref<SpriteFrame> red, blue;
    std::vector<std::unique_ptr<Witness>> witnesses_;
};

TEST_F(WidgetTouchTest, MenuItemsTakeTouchesOnlyWhenTheyCan) {
    auto holder = Node::create();
    scene->addChild(holder);
    auto menu = Menu::create();
    holder->addChild(menu);
    auto item = MenuItemImage::create(red.get(), blue.get());
    item->setPosition(100, 100);  // spans 80..120
    int activated = 0;
    item->setCallback([&](Node* sender) {
        EXPECT_EQ(sender, item.get());
        ++activated;
    });
    menu->addChild(item);
    EXPECT_EQ(menu->touchPriority(), kMenuTouchPriority);
    // Lower priorities are asked first. This one sees the touch before the menu but does not claim
    // it, so the menu still gets its turn; the next one hears only of touches the menu has let go.
    Witness& before = witness(kMenuTouchPriority - 1, false);
    Witness& behind = witness(kMenuTouchPriority + 1);

    tap(100, 100);
    EXPECT_EQ(before.began, 1);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(behind.began, 0) << "the menu swallows what it claims";

    // Each refusal is undone before the next, so a case fails for its own reason alone.
    struct Case {
        const char* what;
        std::function<void()> set, reset;
    };
    const Case refusals[] = {
        {"a disabled item", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
        {"a hidden ancestor", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
        {"a hidden item", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
    };
    for (const Case& c : refusals) {
        c.set();
        tap(100, 100);
        // The count stays at the 1 from the first tap, while the witness behind starts from 0 in
        // each round and must hear of the tap once.
        EXPECT_EQ(activated, 1) << c.what;
        EXPECT_EQ(behind.began, 1) << c.what << " lets the touch through";
        behind.began = 0;
        c.reset();
    }

    // The item shows its selected picture while pressed, and only the item under the finger at the end counts.
    press(100, 100);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(drawnAt(100, 100), kBlue);
    move(200, 200);
    // Leaving the item drops the selection at once, before the finger is lifted.
    EXPECT_FALSE(item->isSelected());
    release(200, 200);
    EXPECT_EQ(activated, 1);
    press(100, 100);
    move(200, 200);
    // The press goes on belonging to the menu while the finger is away, so coming back within
    // 80..120 selects the item again and the release counts.
    move(105, 95);
    release(105, 95);
    EXPECT_EQ(activated, 2);
    EXPECT_EQ(drawnAt(100, 100), kRed);
}

TEST_F(WidgetTouchTest, NothingClippedOutOfAScrollViewTakesATouch) {
    auto view = ScrollView::create({100, 100});
    scene->addChild(view);
    auto menu = Menu::create();
    view->container()->addChild(menu);
    int inside = 0, outside = 0;
    auto shown = MenuItemImage::create(red.get());
    shown->setPosition(50, 50);
    shown->setCallback([&](Node*) { ++inside; });
    auto hidden = MenuItemImage::create(red.get());
    hidden->setPosition(150, 50);  // beyond the view's right edge
    hidden->setCallback([&](Node*) { ++outside; });
    menu->addChild(shown);
    menu->addChild(hidden);
    Witness& behind = witness(kMenuTouchPriority + 1);

    // The view shows 0..100, and the second item spans 130..170. The first tap is swallowed by the
    // menu, so the one touch that the witness behind sees is the second.
    tap(50, 50);
    tap(150, 50);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(behind.began, 1);
    EXPECT_EQ(drawnAt(150, 50), kBlack) << "and it is not drawn either";

    // Scrolled into view, it takes touches again; a wider view at run time shows it too.
    view->setDirection(ScrollDirection::Horizontal);
    view->container()->setContentSize({200, 100});
    // Moving the container by -100 brings the second item from 150 to 50, where the first one was;
    // that one goes to -50, out of the view.
    view->setContentOffset({-100, 0});
    tap(50, 50);
    EXPECT_EQ(outside, 1);
    view->setContentOffset({0, 0});
    // Back at offset 0 the item is at 150 again, and now the wider view reaches it.
    view->setViewSize({200, 100});
    tap(150, 50);
    EXPECT_EQ(outside, 2);
}

TEST_F(WidgetTouchTest, ControlButtonsCallBackOnReleaseInside) {
    auto holder = Node::create();
    scene->addChild(holder);
    auto button = ControlButton::create();
    button->setBackgroundFrame(ControlState::Normal, red.get());
    button->setBackgroundFrame(ControlState::Highlighted, blue.get());
    button->setTitle(ControlState::Normal, "Buy");
    button->setTitle(ControlState::Highlighted, "Buying");
    button->setPreferredSize({100, 40});
    button->setPosition(240, 425);  // spans 190..290, 405..445
    button->setTouchPriority(-128);
    int clicks = 0;
    button->setCallback([&](Node*) { ++clicks; });
    holder->addChild(button);
    // One step behind the button's priority, so it hears of a touch just when the button refuses
    // it.
    Witness& behind = witness(-127);
    // The cast is to a reference, so a title of another kind throws and fails the test instead of
    // yielding null.
    auto title = [&] { return dynamic_cast<PlainLabel&>(*button->titleLabel()).style().text; };

    EXPECT_EQ(title(), "Buy");
    press(200, 425);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(title(), "Buying");
    EXPECT_EQ(drawnAt(240, 430), kBlue);
    move(300, 425);
    // The finger leaves at 300, past the right edge at 290, and is back inside at 280. The
    // highlight and the title follow it, and the click depends on where it ends.
    EXPECT_FALSE(button->isHighlighted());
    move(280, 425);
    EXPECT_TRUE(button->isHighlighted());
    release(280, 425);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(title(), "Buy");

    press(240, 425);
    release(240, 500);  // released outside
    EXPECT_EQ(clicks, 1);
    // The button keeps a touch it has claimed even when the release misses it, so nothing is
    // passed on behind.
    EXPECT_EQ(behind.began, 0);

    button->setEnabled(false);
    tap(240, 425);
    holder->setVisible(false);
    // The button is enabled again only after its parent is hidden, so the second tap is refused
    // for the hidden parent alone. Both refused taps reach the witness, which makes 2.
    button->setEnabled(true);
    tap(240, 425);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behind.began, 2);
}

class ScrollViewTouchTest : public WidgetTouchTest {
protected:
    void SetUp() override {
        WidgetTouchTest::SetUp();
        view = ScrollView::create({200, 200});
        view->container()->setContentSize({200, 600});
        // Content of 600 in a view of 200 gives offsets from 200 - 600 = -400, the top, to 0, the
        // bottom.
        view->setContentOffset(view->minContainerOffset());  // shows the top
        scene->addChild(view);
    }

    // Presses, moves in steps of 10 and releases at the end point. The loop ends when y equals toY
    // exactly, so the distance must be a multiple of 10 or it would run on for ever; 50 to 150
    // makes ten moves.
    void drag(float fromY, float toY, float x = 100) {
        press(x, fromY);
        for (float y = fromY; y != toY; y += toY > fromY ? 10 : -10) move(x, y + (toY > fromY ? 10 : -10));
        release(x, toY);
    }

    Ref<ScrollView> view;
};

TEST_F(ScrollViewTouchTest, ItSharesEveryTouchAndTellsTapsFromDrags) {
    EXPECT_EQ(view->contentOffset(), (Vec2{0, -400}));
    Witness& behind = witness(kScrollViewTouchPriority + 1);
    tap(100, 100);
    EXPECT_EQ(view->contentOffset(), (Vec2{0, -400}));
    EXPECT_EQ(behind.began, 1) << "a scroll view does not swallow";
    EXPECT_EQ(behind.ended, 1);

    press(100, 50);
    move(104, 55);
    // The finger has moved by 4 and 5 points, too little to start a drag, so the offset is left
    // alone.
    EXPECT_FALSE(view->isDragging()) << "a small move is still a tap";
    move(130, 150);
    EXPECT_TRUE(view->isDragging());
    // The drag counts from the last move, not from the press: 150 - 55 = 95, and -400 + 95 = -305.
    // The 26 points sideways are dropped.
    EXPECT_EQ(view->contentOffset(), (Vec2{0, -305})) << "only along its direction";
    release(130, 150);
    EXPECT_EQ(behind.began, 2);
    EXPECT_EQ(behind.ended, 2);
}

TEST_F(ScrollViewTouchTest, ItGlidesAShortWayAndStopsAtTheEdges) {
    drag(50, 150);
    float released = view->contentOffset().y;
    // A step of 10 is enough to start dragging, so no part of the way is lost: -400 + 100 = -300
    // at the release, before any glide.
    EXPECT_FLOAT_EQ(released, -300);
    EXPECT_TRUE(view->isGliding());
    frames(60);
    EXPECT_FALSE(view->isGliding());
    float glided = view->contentOffset().y - released;
    EXPECT_GT(glided, 10);
    EXPECT_LT(glided, 200);

    // Dragged far past the bottom of the content, it stops at the edge.
    drag(50, 400);
    // Less than 290 points remain to the edge at 0, so a drag of 350 passes it. The finger also
    // leaves the view on the way, and the drag goes on because it began inside.
    frames(60);
    EXPECT_EQ(view->contentOffset(), view->maxContainerOffset());

    // A touch outside the view, or on a hidden one, is not its own.
    drag(250, 150, 300);
    // Both drags run downwards, away from the edge the content rests on, so a view that wrongly
    // took either would show it in its offset.
    view->setVisible(false);
    drag(150, 50);
    EXPECT_EQ(view->contentOffset(), view->maxContainerOffset());
}

TEST_F(ScrollViewTouchTest, ViewSizeAndContainerChangeAtRunTime) {
    view->setViewSize({200, 300});
    EXPECT_EQ(view->minContainerOffset(), (Vec2{0, -300}));
    auto rows = Node::create();
    rows->setContentSize({200, 100});  // smaller than the view: it sits at the top
    view->setContainer(rows);
    EXPECT_EQ(view->container(), rows.get());
    // Content shorter than the view has a single resting place, 300 - 100 = 200, which puts its
    // top at the view's top whatever offset is asked for.
    EXPECT_EQ(view->clampOffset({0, 0}), (Vec2{0, 200}));
    EXPECT_EQ(view->children().size(), 1u) << "the old container is gone";
}

}  // namespace
}  // namespace scenetest
