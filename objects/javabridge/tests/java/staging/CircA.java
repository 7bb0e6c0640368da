// With CircB's superclass renamed from CircZ to CircA, the two classes extend each other.
public class CircA extends CircB {}
