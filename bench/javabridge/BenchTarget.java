// The Java side of the bridge benchmark.
public class BenchTarget {
    public static int add(int a, int b) { return a + b; }
    public static int[] numbers(int length) {
        int[] numbers = new int[length];
        for (int i = 0; i < length; ++i) numbers[i] = i;
        return numbers;
    }
}
