// Fields and methods of every Java type, for the bridge's wrapper entries.
public class Members {
    public boolean flag; public byte small; public char letter; public short half;
    public int count; public long wide; public float single; public double precise; public Object thing;
    public static boolean sFlag; public static byte sSmall; public static char sLetter; public static short sHalf;
    public static int sCount; public static long sWide; public static float sSingle; public static double sPrecise;
    public static Object sThing;

    public final int made;
    public Members() { made = -1; }
    public Members(int a, long b, String c) { made = a + (int) b + c.length(); }

    public boolean isOdd(int v) { return (v & 1) == 1; }
    public byte negate(byte v) { return (byte) -v; }
    public char next(char v) { return (char) (v + 1); }
    public short twice(short v) { return (short) (v * 2); }
    public int noArguments() { return 42; }
    public int echo(int v) { return v; }
    public long mix(boolean z, char c, byte b, short s, int i, long j, float f, double d, Object o) {
        return (z ? 1 : 0) + c + b + s + i + j + (long) f + (long) d + (o == null ? 0 : 1000);
    }
    public float half(float v) { return v / 2; }
    public double third(double v) { return v / 3; }
    public Object self() { return this; }
    public void store(int v) { count = v; }

    public static boolean sIsOdd(int v) { return (v & 1) == 1; }
    public static byte sNegate(byte v) { return (byte) -v; }
    public static char sNext(char v) { return (char) (v + 1); }
    public static short sTwice(short v) { return (short) (v * 2); }
    public static int add(int a, int b) { return a + b; }
    public static long sWider(long v) { return v * 1000000000L; }
    public static float sHalf(float v) { return v / 2; }
    public static double sThird(double v) { return v / 3; }
    public static Object sText() { return "text"; }
    public static void sStore(int v) { sCount = v; }
    public static void fail() { throw new IllegalStateException("failed"); }
}
