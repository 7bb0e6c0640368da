// Java classes that the adapter classes of the class tests stand for: a
// class, a subclass of it and an unrelated class.
public class Animal {
    public Animal() {}
    // Throws a NullPointerException without a message.
    public static void failWithNull() { throw new NullPointerException(); }
}

class Dog extends Animal {
    public Dog() {}
}

class Stone {
    public Stone() {}
}
