// A class whose static initializer fails when the class is first used.
public class FailingInit {
    static int value = Integer.parseInt("not a number");
}
