// Static methods that end in the exceptions the bridge names, thrown by Java code.
public class Thrower {
    public static void indexWithMessage() { int[] a = new int[1]; a[5] = 1; }
    public static void indexWithoutMessage() { throw new ArrayIndexOutOfBoundsException(); }
    public static void stringIndex() { "abc".charAt(7); }
    public static void userFieldError() { throw new UserFieldError(); }
    public static void outOfMemory() { long[] huge = new long[Integer.MAX_VALUE - 2]; huge[0] = 1; }
    public static void arrayStore() { Object[] strings = new String[1]; strings[0] = Integer.valueOf(1); }
    public static void instantiateAbstract() throws Exception { AbstractShape.class.getDeclaredConstructor().newInstance(); }
    public static void badText() { throw new BadText(); }
}

abstract class AbstractShape {
    public AbstractShape() {}
}

class UserFieldError extends NoSuchFieldError {}

// A throwable whose text cannot be had.
class BadText extends RuntimeException {
    @Override public String toString() { throw new IllegalStateException("no text"); }
}
