"""The classic levels' recipes (mode 1), in slot order; tools/make_levels.py writes them."""
from make_levels import Course, start_area


def classic_01():
    c = Course("Sunday Drive", "classic", "The first level: a wide road, two easy bends and a boost pad.")
    start_area(c)
    c.straight(50, 55).star(-20)
    c.boost(-5).straight(90, 70).sign(-40, -9)
    c.curve(60, 55, 50)
    c.straight(50, 60).star(-25)
    c.curve(-70, 60, 50).windmill(0, 12)
    c.straight(70, 60).star(-30).stop_board(-5)
    c.finish_line()
    return c


def classic_02():
    c = Course("First Hops", "classic", "Two small jumps over shallow pits, with a high camera over the second.")
    start_area(c)
    c.straight(70, 50).star(-30)
    c.jump(45, ramp_h=1.5).star(-20)
    c.curve(45, 60, 50)
    c.straight(60, 55).checkpoint(-55).belt(-55, 40, -7.5)
    c.camera_zone(0, 40, distance=3, height=2, rotation=25)
    c.jump(50).star(-25)
    c.curve(-60, 50, 45).sign(-5, 10)
    c.straight(60, 55).star(-30).stop_board(-5)
    c.finish_line()
    return c


def classic_03():
    c = Course("Plank Walk", "classic", "Wooden bridges, each narrower than the last; the camera swings to the side on the second.")
    start_area(c)
    c.straight(60, 50).star(-25)
    c.bridge(40, 7, 40).star(-20)
    c.straight(40, 50).checkpoint(-35)
    c.curve(50, 50, 45)
    c.straight(40, 50).windmill(-20, -11)
    c.camera_zone(0, 45, distance=1, height=1, rotation=28, top=False)
    c.bridge(45, 6, 38).star(-22)
    c.straight(35, 50).checkpoint(-30)
    c.curve(-80, 45, 42)
    c.straight(30, 45)
    c.jump(45, ramp_h=1.5)
    c.bridge(35, 5.5, 36).star(-18)
    c.straight(40, 45).stop_board(-5)
    c.finish_line()
    return c


def classic_04():
    c = Course("Open Sesame", "classic", "Walls across the road drop away as the car comes; a bridge appears over a pit.")
    start_area(c)
    c.straight(50, 50)
    c.straight(80, 60).gate(-20).star(-45)
    c.curve(-45, 55, 48)
    c.straight(60, 55).checkpoint(-55).sign(-30, 10)
    c.hidden_bridge(24, 45).star(-12)
    c.straight(50, 55).checkpoint(-45)
    c.curve(70, 45, 42)
    c.straight(90, 60).gate(-25, lead=50).star(-60)
    c.curve(-50, 60, 48)
    c.straight(50, 55).star(-25).stop_board(-5)
    c.finish_line()
    return c


def classic_05():
    c = Course("Up and Over", "classic", "A climb to a road on stilts, a rising bridge, and a slow-motion leap back down.")
    start_area(c)
    c.straight(60, 55).star(-30)
    c.slope(30, 6, 45)
    c.straight(40, 50).checkpoint(-35)
    c.curve(60, 45, 40)
    c.straight(30, 45).star(-15)
    c.rising_bridge(30, 40).star(-15)
    c.straight(40, 50).checkpoint(-35)
    c.curve(-60, 50, 42)
    c.straight(60, 62)
    c.jump(62, ramp_len=10, ramp_h=2, drop=6, slow=0.45, view="high").star(-25)
    c.curve(40, 60, 50)
    c.straight(50, 55).star(-25).stop_board(-5)
    c.finish_line()
    return c


def classic_06():
    c = Course("Merry-Go-Round", "classic", "Turntables that carry the car round as it crosses, windmills, a boost and a jump.")
    start_area(c)
    c.straight(60, 50).windmill(-30, 11).windmill(-10, -11, speed=-45)
    c.spin_plate(10, 30).star(-11)
    c.straight(50, 50).checkpoint(-45)
    c.curve(-60, 50, 42)
    c.straight(100, 60).boost(-90).star(-50)
    c.curve(45, 60, 48)
    c.straight(40, 45).checkpoint(-35)
    c.spin_plate(12, 28, rate=-24).star(-12)
    c.straight(60, 55)
    c.jump(55).star(-30)
    c.curve(-40, 60, 48)
    c.straight(40, 50).stop_board(-5)
    c.finish_line()
    return c


def classic_07():
    c = Course("Tight Squeeze", "classic", "A tunnel too low for the car: drive through the green glow to shrink. Coins rain into the chest.")
    start_area(c)
    c.straight(70, 50).star(-30)
    c.shrink_tunnel(24, 40).star(-20)
    c.straight(50, 50).checkpoint(-45)
    c.curve(70, 45, 42)
    c.straight(40, 45).sign(-20, -9)
    c.bridge(40, 5.5, 36).star(-20)
    c.straight(40, 50).checkpoint(-35)
    c.curve(-50, 55, 45)
    c.straight(80, 58).gate(-20).star(-50)
    c.jump(50).star(-20)
    c.straight(30, 50).stop_board(-5)
    c.finish_line()
    return c


def classic_08():
    c = Course("Rockslide", "classic", "Boulders fall onto the road as the car comes: weave between them.")
    start_area(c)
    c.straight(40, 50)
    c.rockfall(50).star(-20)
    c.checkpoint(-5)
    c.curve(-60, 50, 45)
    c.straight(30, 50)
    c.slope(25, 5, 45)
    c.straight(50, 50).checkpoint(-45).star(-20)
    c.curve(50, 40, 40)
    c.slope(25, -5, 45)
    c.straight(40, 50).checkpoint(-35)
    c.rockfall(48, boulders=4, spacing=24, first_side=-1).star(-15)
    c.curve(45, 55, 46)
    c.straight(50, 55)
    c.jump(55).star(-25)
    c.straight(20, 50).stop_board(-5)
    c.finish_line()
    return c


def classic_09():
    c = Course("Air Show", "classic", "A stunt plane overhead, a long slow-motion drop jump and a camera crew at the finish.")
    start_area(c)
    c.air_show(120, side=-60, height=35)
    c.straight(60, 55).star(-25)
    c.slope(30, 7, 45)
    c.straight(60, 55).checkpoint(-55)
    c.curve(50, 55, 45).star(0)
    c.straight(70, 72)
    c.jump(72, ramp_len=12, ramp_h=2.5, drop=7, slow=0.4, view="still").star(-30)
    c.checkpoint(-20)
    c.curve(-70, 50, 42)
    c.straight(50, 50).checkpoint(-45)
    c.bridge(40, 5.5, 38).star(-20)
    c.straight(30, 50).finish_view(-25)
    c.straight(40, 50).stop_board(-5)
    c.finish_line()
    return c


def classic_10():
    c = Course("Switchback Ridge", "classic", "A narrow road along a ridge: tight bends high above the water.", width=8)
    start_area(c)
    c.straight(50, 50)
    c.slope(30, 6, 40)
    c.straight(30, 45).checkpoint(-25).star(-10)
    c.curve(90, 32, 32)
    c.straight(30, 42)
    c.curve(-90, 32, 32).star(0)
    c.straight(40, 45).checkpoint(-35)
    c.bridge(40, 5, 35).star(-20)
    c.straight(30, 42)
    c.curve(-100, 34, 32)
    c.straight(40, 45).checkpoint(-35).windmill(-20, 8)
    c.curve(70, 36, 34).star(0)
    c.slope(30, -6, 40)
    c.straight(40, 50).checkpoint(-35)
    c.jump(50, ramp_h=1.8).star(-20)
    c.straight(20, 45).stop_board(-5)
    c.finish_line()
    return c


def classic_11():
    c = Course("Going Down", "classic", "A lift down into the quarry, a bridge that appears, a drop jump and a turntable.")
    start_area(c)
    c.straight(50, 50)
    c.slope(35, 8, 42)
    c.straight(40, 45).checkpoint(-35).star(-15)
    c.lift(8, 9)
    c.straight(40, 45).checkpoint(-35).star(-15)
    c.curve(-60, 45, 40)
    c.straight(60, 55).sign(-30, 9)
    c.hidden_bridge(26, 45, lead=50).star(-13)
    c.straight(50, 55).checkpoint(-45)
    c.curve(60, 50, 42)
    c.straight(50, 55)
    c.slope(25, 4, 45)
    c.straight(40, 60)
    c.jump(60, drop=4).star(-25)
    c.checkpoint(-20)
    c.spin_plate(12, 30, rate=22).star(-12)
    c.straight(40, 50).stop_board(-5)
    c.finish_line()
    return c


def classic_12():
    c = Course("Double Dare", "classic", "Boost, then two jumps in a row; a tunnel to squeeze through and a third leap at the end.")
    start_area(c)
    c.straight(50, 50)
    c.straight(110, 62).boost(-100).star(-60)
    c.jump(62, landing=30)
    c.jump(58, landing=40).star(-25)
    c.checkpoint(-20)
    c.curve(80, 45, 42)
    c.straight(40, 45).checkpoint(-35)
    c.shrink_tunnel(26, 40).star(-12)
    c.straight(40, 50).checkpoint(-35)
    c.curve(-90, 45, 40)
    c.straight(70, 66)
    c.jump(66, ramp_len=12, ramp_h=2.5, slow=0.5, view="high").star(-25)
    c.curve(40, 55, 48)
    c.straight(40, 50).stop_board(-5)
    c.finish_line()
    return c


def classic_13():
    c = Course("Tightrope", "classic", "Long narrow bridges, one of them bending, a gate and a rockfall.")
    start_area(c)
    c.straight(60, 50).star(-30)
    c.bridge(60, 5, 36).star(-30)
    c.straight(40, 50).checkpoint(-35)
    c.curve(60, 48, 40)
    c.straight(50, 50).checkpoint(-45)
    c.camera_zone(0, 70, distance=2, height=1.5, rotation=25, top=False)
    c.curve(-50, 60, 34, width=6, material="bridge").star(0)
    c.bridge(30, 5, 34)
    c.straight(40, 50).checkpoint(-35)
    c.straight(70, 55).gate(-15).star(-40)
    c.rockfall(48, first_side=-1).star(-20)
    c.checkpoint(-5)
    c.curve(70, 45, 40)
    c.straight(40, 45)
    c.bridge(50, 4.5, 32).star(-25)
    c.straight(40, 45).stop_board(-5)
    c.finish_line()
    return c


def classic_14():
    c = Course("Gauntlet", "classic", "Everything at once: gates, a tunnel, falling rocks, a turntable, a lift and jumps.")
    start_area(c)
    c.straight(70, 60).gate(-20).star(-45)
    c.shrink_tunnel(22, 40).star(-15)
    c.straight(40, 50).checkpoint(-35)
    c.curve(-60, 50, 42)
    c.rockfall(50).star(-20)
    c.checkpoint(-5)
    c.curve(70, 45, 40)
    c.straight(40, 45)
    c.spin_plate(12, 28, rate=24).star(-12)
    c.straight(40, 50).checkpoint(-35)
    c.slope(35, 8, 40)
    c.straight(30, 40)
    c.lift(8, 9)
    c.straight(40, 45).checkpoint(-35)
    c.curve(-80, 45, 40)
    c.straight(60, 62)
    c.jump(62, ramp_len=12, ramp_h=2.5, slow=0.5, view="high").star(-25)
    c.bridge(40, 5, 36).star(-20)
    c.straight(30, 45).stop_board(-5)
    c.finish_line()
    return c


def classic_15():
    c = Course("Grand Finale", "classic", "The last classic course: the air show, a big drop jump, the lift, the tunnel and a camera crew.")
    start_area(c)
    c.air_show(90, side=50, height=40)
    c.straight(60, 55).boost(-50, cam=False).star(-25)
    c.straight(60, 65)
    c.jump(65).star(-25)
    c.checkpoint(-20)
    c.curve(60, 50, 45)
    c.slope(30, 7, 42)
    c.straight(40, 50).checkpoint(-35)
    c.bridge(50, 5, 35).star(-25)
    c.curve(-70, 40, 38)
    c.straight(40, 45).checkpoint(-35)
    c.lift(7, 9)
    c.straight(40, 45).checkpoint(-35)
    c.shrink_tunnel(24, 40).star(-12)
    c.curve(80, 45, 40)
    c.straight(40, 50).checkpoint(-35)
    c.rockfall(50, boulders=4, spacing=24).star(-15)
    c.slope(30, 6, 42)
    c.straight(70, 74)
    c.jump(74, ramp_len=12, ramp_h=2.5, drop=6, slow=0.4, view="still").star(-30)
    c.checkpoint(-20)
    c.curve(-60, 55, 45)
    c.straight(40, 50).finish_view(-30)
    c.hidden_bridge(20, 45, lead=40).star(-10)
    c.straight(40, 45).stop_board(-5)
    c.finish_line()
    return c


CLASSIC = [classic_01, classic_02, classic_03, classic_04, classic_05, classic_06, classic_07, classic_08,
           classic_09, classic_10, classic_11, classic_12, classic_13, classic_14, classic_15]
